/*
 * Registers the console command that makes the first visible web view, in depth-first order,
 * follow a link, and hands back the resulting status.
 */
#include "kit/testing/WebCommands.h"

#include "kit/services/DeviceEvents.h"
#include "kit/testing/Console.h"
#include "kit/ui/WebView.h"

namespace kit::testing {

void addWebCommands(Console& console)
{
    console.addCommand("link", "link <url>            the web page on screen follows a link to the address",
        [](const std::vector<std::string>& arguments, UiDriver& driver) -> Status {
            if (arguments.size() != 1)
                return makeError("link: give one address");
            // With no web view in sight, findByType gives null and that is passed on.
            return services::DeviceEvents::followLink(driver.findByType<ui::WebView>(), arguments.front());
        });
}

} // namespace kit::testing
