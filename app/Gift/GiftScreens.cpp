/*
 * Connects screen names and two factories to the gift controllers, so that other code can open
 * them through ScreenRegistry, GiftShow or GiftIntercept without including their headers. Each
 * registered function creates a fresh screen and fills it from the ScreenRequest before returning
 * it. The function has to run before any of these names or factories is used.
 */
#include "Gift/GiftScreens.h"

#include "Gift/GiftAccountViewController.h"
#include "Gift/GiftInterceptViewController.h"
#include "Gift/GiftPackViewController.h"
#include "Gift/GiftShowViewController.h"
#include "Gift/GiftStoreViewController.h"
#include "Gift/MyGiftViewController.h"
#include "Handoff/ScreenRegistry.h"
#include "Modal/Gift.h"

namespace zelmora {

void registerGiftScreens(ScreenRegistry& registry)
{
    registry.registerScreen("GiftAccountViewController", [](const ScreenRequest& request) {
        auto screen = GiftAccountViewController::create();
        // A request without a member becomes 0, the value the gift show treats as having no
        // receiver.
        screen->setSendUid(request.memberId.value_or(0));
        screen->setDataSource(request.giftTypes);
        return screen;
    });
    registry.registerScreen("GiftStoreViewController", [](const ScreenRequest& request) {
        auto screen = GiftStoreViewController::create();
        screen->setSendUid(request.memberId.value_or(0));
        return screen;
    });
    registry.registerScreen("GiftPackViewController", [](const ScreenRequest& request) {
        auto screen = GiftPackViewController::create();
        auto pack = request.gift ? request.gift : std::make_shared<Gift>();
        // A gift in the request wins over a product id. With only product id 42, a new Gift gets
        // pid "42"; with neither, the screen still receives a Gift object, never null.
        if (!request.gift && request.productId)
            pack->pid = std::to_string(*request.productId);
        screen->setGift(std::move(pack));
        screen->setSendUid(request.memberId.value_or(0));
        return screen;
    });
    registry.registerScreen("MyGiftViewController", [](const ScreenRequest& request) {
        auto screen = MyGiftViewController::create();
        screen->setGotoIndex(request.gotoIndex.value_or(0));
        return screen;
    });
    GiftShow::setFactory(
        [](GiftShow::Settings settings) { return GiftShowViewController::create(std::move(settings)); });
    GiftIntercept::setFactory(
        [](GiftIntercept::Settings settings) { return GiftInterceptViewController::create(std::move(settings)); });
}

} // namespace zelmora
