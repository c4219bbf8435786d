/*
 * Asks the registry for the requested screen and falls back to a plain titled one, so the caller
 * gets a screen even for an unregistered request.
 */
#include "App/PlaceholderScreen.h"

#include "Handoff/ScreenRegistry.h"
#include "Parent/ATViewController.h"

namespace zelmora {

std::shared_ptr<kit::ui::ViewController> PlaceholderScreen::makeScreenOrPlaceholder(const ScreenRegistry& registry,
    const ScreenRequest& request)
{
    if (auto screen = registry.makeScreen(request))
        return screen;
    auto placeholder = ATViewController::create();
    placeholder->setTitle(request.title);
    return placeholder;
}

} // namespace zelmora
