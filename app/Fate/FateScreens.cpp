#include "Fate/FateScreens.h"

#include "Fate/FateViewController.h"
#include "Fate/SetMatchViewController.h"
#include "Handoff/ScreenRegistry.h"

namespace zelmora {

void registerFateScreens(ScreenRegistry& registry)
{
    registry.registerScreen("SetMatchViewController", [](const ScreenRequest&) { return SetMatchViewController::create(); });
    FateSender::setFactory([](FateSender::Settings settings) { return FateViewController::create(std::move(settings)); });
}

} // namespace zelmora
