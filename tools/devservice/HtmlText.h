#pragma once

// The small HTML pages of the web hosts.

#include <string>
#include <string_view>

namespace devservice {

std::string escapeHtml(std::string_view text);
// A whole page; `body` is HTML already.
std::string htmlPage(std::string_view title, std::string_view body);

} // namespace devservice
