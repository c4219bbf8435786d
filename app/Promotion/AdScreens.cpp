#include "Promotion/AdScreens.h"

#include "Handoff/AdBanner.h"
#include "Handoff/ScreenRegistry.h"
#include "Promotion/ZMAdView.h"

namespace zelmora {

void registerAdScreens(ScreenRegistry&)
{
    AdBanner::setFactory([](AdBanner::Settings settings) {
        auto banner = ZMAdView::initWithFrame(settings.frame, settings.adTag);
        banner->setDelegate(std::move(settings.delegate));
        return banner;
    });
}

} // namespace zelmora
