#include "kit/testing/WebCommands.h"

#include "kit/testing/Console.h"
#include "kit/ui/WebView.h"

namespace kit::testing {

void addWebCommands(Console& console)
{
    console.addCommand("link", "link <url>            the web page on screen follows a link to the address",
        [](const std::vector<std::string>& arguments, UiDriver& driver) -> Status {
            if (arguments.size() != 1)
                return makeError("link: give one address");
            auto url = Url::parse(arguments.front());
            if (!url || !url->isHttp())
                return makeError("link: not an http or https address");
            auto webView = driver.findByType<ui::WebView>();
            if (!webView)
                return makeError("link: no web page on screen");
            webView->clickLink(arguments.front());
            return ok();
        });
}

} // namespace kit::testing
