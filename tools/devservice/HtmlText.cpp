#include "tools/devservice/HtmlText.h"

#include "kit/foundation/Text.h"

namespace devservice {

std::string htmlPage(std::string_view title, std::string_view body)
{
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><meta name=\"viewport\" content=\"width=device-width\">"
           "<title>"
        + kit::text::escapeHtml(title) + "</title></head>\n<body>\n" + std::string(body) + "\n</body></html>\n";
}

} // namespace devservice
