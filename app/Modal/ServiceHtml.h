#pragma once

// The service writes members' free texts (mail bodies, short notes) as a little HTML: non-breaking
// spaces, line and paragraph breaks and entities. Every text of that kind is made plain the same way.

#include <string>
#include <string_view>

namespace zelmora {

// Drops "&nbsp" and "</p>", turns "<br />", "<br/>" and "<p>" into line breaks, then resolves the
// entities and strips the remaining tags.
std::string serviceHtmlToPlainText(std::string_view html);

} // namespace zelmora
