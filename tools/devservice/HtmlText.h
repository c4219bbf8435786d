#pragma once

// The small HTML pages of the web hosts; texts placed into them go through kit::text::escapeHtml.

#include <string>
#include <string_view>

namespace devservice {

// A whole page; `body` is HTML already.
std::string htmlPage(std::string_view title, std::string_view body);

} // namespace devservice
