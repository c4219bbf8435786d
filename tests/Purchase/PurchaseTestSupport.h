#pragma once

// A signed-in member (uid 4242, "m", login token "t1", language "en") on a scripted network, with
// the purchase engine and the store observer registered and joined as at start-up, a screen that
// buys as features do, and the application window the engine lies over.

#include "Common/ZelmoraLocalData.h"
#include "Connect/ZelmoraEncrypt.h"
#include "Handoff/AppDelegateServices.h"
#include "Handoff/NamedEvents.h"
#include "Handoff/PurchaseEngine.h"
#include "Handoff/ScreenRegistry.h"
#include "Handoff/StoreObserver.h"
#include "Modal/DeviceInfo.h"
#include "Modal/ProductInfo.h"
#include "Modal/UserInfo.h"
#include "Parent/ATViewController.h"
#include "Purchase/MyStoreObserver.h"
#include "Purchase/PurchaseScreens.h"
#include "Purchase/PurchaseingViewController.h"
#include "tests/Parent/OverlayTestSupport.h"
#include "tests/Parent/RecordingFrame.h"

#include "kit/foundation/Archive.h"
#include "kit/foundation/Boxed.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/services/PaymentQueue.h"
#include "kit/services/UsageStatistics.h"
#include "kit/testing/FakeTransport.h"
#include "kit/testing/UiDriver.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/AlertPresenter.h"
#include "kit/ui/Application.h"
#include "kit/ui/ButtonPopupView.h"
#include "kit/ui/ApplicationDelegate.h"
#include "kit/ui/Label.h"
#include "kit/ui/ModalAlertView.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zelmora::testing {

// What the screen heard from the engine.
struct PurchaseReport {
    std::string kind; // "successed", "failed", "jump", "sended"
    std::string error;
    bool operator==(const PurchaseReport&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const PurchaseReport& report)
{
    return out << report.kind << " \"" << report.error << "\"";
}

class BuyingScreen : public ATViewController {
public:
    void purchaseSuccessed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product) override
    {
        ATViewController::purchaseSuccessed(engine, product);
        reports.push_back({ "successed", {} });
    }
    void purchaseFailed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product, const std::string& error) override
    {
        ATViewController::purchaseFailed(engine, product, error);
        reports.push_back({ "failed", error });
    }
    void purchaseJump(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product) override
    {
        ATViewController::purchaseJump(engine, product);
        reports.push_back({ "jump", {} });
    }
    void purchaseSended(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product) override
    {
        ATViewController::purchaseSended(engine, product);
        reports.push_back({ "sended", {} });
    }

    std::vector<PurchaseReport> reports;
};

// The application's window, and the delegate's jump handler, which records the jumps asked for.
class PurchaseTest : public ::testing::Test {
protected:
    static constexpr uint32_t kMe = 4242;
    static constexpr const char* kStamps = "com.zelmora.client.stamp.10";
    static constexpr const char* kBuyPath = "/mobile/iphonebuy.php";

    PurchaseTest()
    {
        signInOverlayMember(member, kMe);
        ShareData::sharedInstance().deviceInfo()->appVer = "4.2";
        registerPurchaseScreens(ScreenRegistry::shared());
        kit::ui::Application::sharedApplication().setDelegate(appDelegate);
        appDelegate->m_window->makeKeyAndVisible();
        navigation = kit::ui::NavigationController::create(buyer);
        appDelegate->m_window->setRootViewController(navigation);
        startObserver();
        eventToken = kit::NotificationCenter::defaultCenter().addObserver(
            kInAppPurchaseManagerTransactionFinishedNotification,
            [this](const kit::Notification& note) { events.push_back(note.userInfo.value("retcode", -1)); });
        successToken = kit::NotificationCenter::defaultCenter().addObserver(
            kInAppPurchaseManagerTransactionSucceededNotification, [this](const kit::Notification& note) {
                const auto* product = kit::unbox<std::shared_ptr<ProductInfo>>(note.object);
                succeeded.push_back(product ? (*product)->productid : "");
            });
        run();
    }
    ~PurchaseTest() override
    {
        PurchaseEngine::setFactory({});
        StoreObserver::setFactory({});
        ScreenRegistry::resetShared();
        ShareData::resetSharedInstance();
        kit::services::UsageStatistics::reset();
    }

    // As the application delegate does at start-up.
    void startObserver()
    {
        observer = std::static_pointer_cast<MyStoreObserver>(StoreObserver::make());
        observer->loadHistoryRecord();
        kit::services::PaymentQueue::defaultQueue().addTransactionObserver(observer);
    }
    // A new process: the store and the observer start over from what is stored.
    void restart()
    {
        kit::services::PaymentQueue::resetDefault();
        observer.reset();
        startObserver();
        run();
    }

    static void run() { kit::RunLoop::main().runUntilIdle(); }
    static void advance(double seconds) { kit::RunLoop::main().advance(seconds); }
    static std::string text(const char* key) { return kit::localized(key); }
    static kit::services::PaymentQueue& store() { return kit::services::PaymentQueue::defaultQueue(); }

    static std::shared_ptr<ProductInfo> product(const std::string& productid, const std::string& type = "stamp")
    {
        auto product = std::make_shared<ProductInfo>();
        product->productid = productid;
        product->type = type;
        return product;
    }
    void buy(std::shared_ptr<ProductInfo> bought, uint32_t toUid = 0)
    {
        buyer->beginPurchase(std::move(bought), 0, toUid);
        run();
    }
    std::shared_ptr<PurchaseingViewController> engine() const
    {
        return std::dynamic_pointer_cast<PurchaseingViewController>(buyer->purchaseingViewController());
    }
    // The engine's tip while it is shown, else the empty text.
    std::string engineTip() const { return shownTip(engine().get()); }
    // The title of the alert on top, else the empty text.
    static std::string alertTitle()
    {
        auto top = kit::ui::AlertPresenter::shared().topView();
        if (auto popup = std::dynamic_pointer_cast<kit::ui::ButtonPopupView>(top))
            return popup->title();
        if (auto modal = std::dynamic_pointer_cast<kit::ui::ModalAlertView>(top))
            return modal->title();
        return {};
    }
    // Whether the engine's view lies over the window (beside the screens' own root view).
    bool overlayShown() const { return appDelegate->m_window->subviews().size() > 1; }
    static kit::Value defaultsEntry(const char* dictionary) { return kit::UserDefaults::standard().objectForKey(dictionary); }
    static std::optional<kit::Value> transactionFile() { return kit::Archive::read(ZelmoraLocalData::transactionArchivePath()); }
    // The payment waiting after a product request and a pre-order the fake accepted.
    void buyUntilPaymentWaits(std::shared_ptr<ProductInfo> bought)
    {
        fake.respond("GET", kBuyPath, R"({"retcode":1,"tmpvalide":"v1"})");
        buy(std::move(bought));
    }

    kit::testing::UiPlatformReset platform;
    kit::testing::FakeTransport fake;
    kit::testing::UiDriver driver;
    std::shared_ptr<UserInfo> member = std::make_shared<UserInfo>();
    std::shared_ptr<RecordingFrame> appDelegate = std::make_shared<RecordingFrame>();
    std::shared_ptr<BuyingScreen> buyer = std::make_shared<BuyingScreen>();
    std::shared_ptr<kit::ui::NavigationController> navigation;
    // The screen on top of the buyer's navigation.
    template<typename T>
    std::shared_ptr<T> topScreen() const { return std::dynamic_pointer_cast<T>(navigation->topViewController()); }
    std::shared_ptr<MyStoreObserver> observer;
    std::vector<int> events;
    std::vector<std::string> succeeded;
    kit::ObserverToken eventToken;
    kit::ObserverToken successToken;
};

} // namespace zelmora::testing
