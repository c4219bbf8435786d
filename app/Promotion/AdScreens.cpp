/*
 * Connects this module's screen and banners to the rest of the app. registerAdScreens stores one
 * builder with the screen registry and one with each banner class. Each builder turns a plain
 * request or settings struct into a finished object when it is called.
 */
#include "Promotion/AdScreens.h"

#include "Handoff/AdBanner.h"
#include "Handoff/ScreenRegistry.h"
#include "Handoff/SingleAdBanner.h"
#include "Promotion/ZMAdMobWebViewController.h"
#include "Promotion/ZMAdView.h"
#include "Promotion/ZMAdmobViewController.h"

#include "kit/net/Url.h"

namespace zelmora {

void registerAdScreens(ScreenRegistry& registry)
{
    registry.registerScreen("ZMAdMobWebViewController", [](const ScreenRequest& request) {
        // A request without an address becomes a request for the empty string, and a missing
        // member id becomes 0.
        auto screen = ZMAdMobWebViewController::initWithRequest(kit::UrlRequest(kit::Url::parse(request.url.value_or(""))));
        screen->setToUid(request.memberId.value_or(0));
        // An empty title is not passed on, so the screen keeps whatever title it already has.
        if (!request.title.empty())
            screen->setTitle(request.title);
        return screen;
    });
    AdBanner::setFactory([](AdBanner::Settings settings) {
        auto banner = ZMAdView::initWithFrame(settings.frame, settings.adTag);
        banner->setDelegate(std::move(settings.delegate));
        return banner;
    });
    SingleAdBanner::setFactory([](SingleAdBanner::Settings settings) {
        // Unlike the banner above, this one is created bare, so its settings must be applied
        // before it is handed out.
        auto banner = ZMAdmobViewController::create();
        banner->setAdmobType(settings.admobType);
        banner->setAdPosition(settings.adPosition);
        banner->setRootViewController(std::move(settings.rootViewController));
        banner->setDelegate(std::move(settings.delegate));
        banner->setBgImage(std::move(settings.bgImage));
        return banner;
    });
}

} // namespace zelmora
