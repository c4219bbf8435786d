#include "Fate/FateScreens.h"

#include "App/ScreenRegistry.h"
#include "Fate/FateViewController.h"

namespace zelmora {

void registerFateScreens(ScreenRegistry&)
{
    FateSender::setFactory([](FateSender::Settings settings) { return FateViewController::create(std::move(settings)); });
}

} // namespace zelmora
