#include "More/MoreScreens.h"

#include "Handoff/ScreenRegistry.h"
#include "More/ChatBgViewController.h"
#include "More/FeedBackViewController.h"
#include "More/MoreSetViewController.h"

namespace zelmora {

void registerMoreScreens(ScreenRegistry& registry)
{
    registry.registerScreen("MoreSetViewController", [](const ScreenRequest&) { return MoreSetViewController::create(); });
    registry.registerScreen("FeedBackViewController", [](const ScreenRequest&) { return FeedBackViewController::create(); });
    registry.registerScreen("ChatBgViewController",
        [](const ScreenRequest&) { return ChatBgViewController::create(); });
}

} // namespace zelmora
