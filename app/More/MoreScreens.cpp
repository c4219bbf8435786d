/*
 * Enters the settings screens into the registry under their class names, so another feature can
 * open one without including its header. Each entry pairs a name with a function that creates a
 * new screen when asked. The request is ignored, so these screens cannot be given arguments this
 * way.
 */
#include "More/MoreScreens.h"

#include "Handoff/ScreenRegistry.h"
#include "More/AboutViewController.h"
#include "More/ChatBgViewController.h"
#include "More/FeedBackViewController.h"
#include "More/HowToViewController.h"
#include "More/MoreSetViewController.h"
#include "More/MoreViewController.h"
#include "More/SetPushViewController.h"
#include "More/SetUpdataLogViewContrller.h"
#include "More/SettingViewController.h"

namespace zelmora {

// The functions capture nothing and can therefore be kept by the registry for as long as it likes.
void registerMoreScreens(ScreenRegistry& registry)
{
    registry.registerScreen("MoreSetViewController", [](const ScreenRequest&) { return MoreSetViewController::create(); });
    registry.registerScreen("FeedBackViewController", [](const ScreenRequest&) { return FeedBackViewController::create(); });
    registry.registerScreen("MoreViewController", [](const ScreenRequest&) { return MoreViewController::create(); });
    registry.registerScreen("AboutViewController", [](const ScreenRequest&) { return AboutViewController::create(); });
    registry.registerScreen("HowToViewController", [](const ScreenRequest&) { return HowToViewController::create(); });
    registry.registerScreen("SetPushViewController", [](const ScreenRequest&) { return SetPushViewController::create(); });
    // The key repeats the class name's spelling letter for letter; a caller has to use the same
    // one.
    registry.registerScreen("SetUpdataLogViewContrller", [](const ScreenRequest&) { return SetUpdataLogViewContrller::create(); });
    registry.registerScreen("SettingViewController", [](const ScreenRequest&) { return SettingViewController::create(); });
    registry.registerScreen("ChatBgViewController",
        [](const ScreenRequest&) { return ChatBgViewController::create(); });
}

} // namespace zelmora
