/*
 * Wraps a ready HTML body in a full page with a character set, a viewport, a title and one shared
 * style block, all joined into a single string.
 */
#include "tools/devservice/HtmlText.h"

#include "kit/foundation/Text.h"

namespace devservice {

namespace {

// The service's look, shared by its pages: a coloured heading band, quiet text, rounded pictures.
constexpr const char* kServicePageStyle =
    "<style>\n"
    "body { margin: 0; background-color: #f7f4f5; color: #333333; font-size: 15px; line-height: 1.4; }\n"
    "h1 { margin: 0 0 12px 0; padding: 14px 16px; background-color: #e8526f; color: white; font-size: 20px; }\n"
    "h2 { margin: 16px 16px 6px 16px; font-size: 16px; color: #c03a58; }\n"
    "p, ul { margin: 0 16px 10px 16px; }\n"
    "ul { padding-left: 20px; }\n"
    "a { color: #d0405e; }\n"
    ".page { display: none; }\n"
    ".who { color: #6d6d72; font-size: 13px; }\n"
    ".faces img { margin-right: 8px; border-radius: 32px; }\n"
    "</style>";

} // namespace

// The two arguments are treated differently: the title is plain text and is escaped here, while
// the body goes in unchanged, so a caller must itself escape the texts it puts there.
std::string htmlPage(std::string_view title, std::string_view body)
{
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
           "content=\"width=device-width\">"
           "<title>"
        + kit::text::escapeHtml(title) + "</title>" + kServicePageStyle + "</head>\n<body>\n" + std::string(body)
        + "\n</body></html>\n";
}

} // namespace devservice
