/*
 * Ties screen names and two factories to the classes behind them, so other features can ask for a
 * purchase screen, the purchase engine or the store observer without including its class. Each
 * lambda builds its object when it is called and hands on the request values that screen uses.
 */
#include "Purchase/PurchaseScreens.h"

#include "Handoff/ScreenRegistry.h"
#include "Purchase/AccountViewController.h"
#include "Purchase/MyAccountViewController.h"
#include "Purchase/MyStoreObserver.h"
#include "Purchase/PurchaseViewController.h"
#include "Purchase/PurchaseingViewController.h"
#include "Purchase/ServiceCenterViewController.h"
#include "Purchase/ServiceExchangeViewController.h"

namespace zelmora {

void registerPurchaseScreens(ScreenRegistry& registry)
{
    registry.registerScreen("PurchaseViewController", [](const ScreenRequest& request) {
        auto screen = PurchaseViewController::create();
        // Without an ad type the screen gets its own code, which selects no group, so the detail
        // type alone decides whether a group opens.
        screen->setAdType(request.adType.value_or(PurchaseViewController::kScreenCode));
        screen->setDetailType(request.detailType.value_or(""));
        return screen;
    });
    registry.registerScreen("ServiceCenterViewController", [](const ScreenRequest& request) {
        auto screen = ServiceCenterViewController::create();
        if (request.fileModal)
            screen->setFileModal(request.fileModal);
        return screen;
    });
    registry.registerScreen("ServiceExchangeViewController", [](const ScreenRequest& request) {
        auto screen = ServiceExchangeViewController::create();
        if (request.fileModal)
            screen->setFileModal(request.fileModal);
        return screen;
    });
    registry.registerScreen("AccountViewController", [](const ScreenRequest&) { return AccountViewController::create(); });
    registry.registerScreen("MyAccountViewController", [](const ScreenRequest&) { return MyAccountViewController::create(); });
    // The settings are moved along, not copied. Creating the engine buys nothing yet: the purchase
    // starts when its view loads.
    PurchaseEngine::setFactory(
        [](PurchaseEngine::Settings settings) { return PurchaseingViewController::create(std::move(settings)); });
    StoreObserver::setFactory([] { return MyStoreObserver::create(); });
}

} // namespace zelmora
