/*
 * Turns the service's HTML into plain text, encoding line breaks as entities first so that they
 * outlive the final stripping of tags.
 */
#include "Modal/ServiceHtml.h"

#include "kit/foundation/Text.h"

namespace zelmora {

std::string serviceHtmlToPlainText(std::string_view html)
{
    std::string text = kit::text::replaceAll(html, "&nbsp", "");
    for (const char* lineBreak : { "<br />", "<br/>", "<p>" })
        text = kit::text::replaceAll(text, lineBreak, "&#10;");
    text = kit::text::replaceAll(text, "</p>", "");
    return kit::text::htmlToPlainText(text);
}

} // namespace zelmora
