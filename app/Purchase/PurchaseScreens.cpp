#include "Purchase/PurchaseScreens.h"

#include "Handoff/ScreenRegistry.h"
#include "Purchase/MyStoreObserver.h"
#include "Purchase/PurchaseingViewController.h"

namespace zelmora {

void registerPurchaseScreens(ScreenRegistry&)
{
    PurchaseEngine::setFactory(
        [](PurchaseEngine::Settings settings) { return PurchaseingViewController::create(std::move(settings)); });
    StoreObserver::setFactory([] { return MyStoreObserver::create(); });
}

} // namespace zelmora
