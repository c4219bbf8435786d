/*
 * Runs the real application delegate against fakes and lets a test look at what it put on screen.
 * Building a LaunchedFrame resets the process-wide state and registers a FakeScreen under each
 * name from frameScreenNames(); launch() then creates the delegate and runs the start. The
 * lookups, such as presented() and tabRoot(), walk from the delegate's window or tab bar, so they
 * need launch() first. signIn() and postSignState() drive the frame through the notification
 * center and let the run loop settle before returning.
 */
#pragma once

// A launched application frame for one test: a clean platform and shared state, the service hosts
// of the jump cases, a network that answers nothing (404), no install report, and a fake screen registered for every screen the frame asks for, which
// records the request it was built from (and what the frame calls on the mail home, the compose
// screen and the featured page).

#include "JumpCases.h"

#include "App/AppDelegate.h"
#include "App/SplashInfo.h"
#include "App/SplashScreenViewController.h"
#include "App/WelcomeViewController.h"
#include "App/ZelmoraAppDelegate.h"
#include "Common/AppSettings.h"
#include "Common/ShareData.h"
#include "Connect/ImageCache.h"
#include "Handoff/FeaturedPage.h"
#include "Handoff/MailWriteScreen.h"
#include "Handoff/NamedEvents.h"
#include "Handoff/ScreenRegistry.h"
#include "Handoff/SegmentedHome.h"
#include "kit/foundation/FileManager.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/media/Image.h"
#include "kit/media/ImageEncoder.h"
#include "kit/net/Reachability.h"
#include "kit/net/Url.h"
#include "kit/services/LocationService.h"
#include "kit/services/MessengerApi.h"
#include "kit/services/UsageStatistics.h"
#include "kit/testing/FakeTransport.h"
#include "kit/testing/UiDriver.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/Application.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zelmora::testing {

// Implements all three interfaces at once, so one class can stand in under every registered name.
// Calls are kept in order as text, "name:argument", which lets a test compare a whole sequence in
// one step.
class FakeScreen : public kit::ui::ViewController, public SegmentedHome, public MailWriteScreen, public FeaturedPage {
public:
    explicit FakeScreen(ScreenRequest asked)
        : request(std::move(asked))
    {
        // Reads the member, not the parameter, which has been moved from by now. The title then
        // tells which screen a fake stands for.
        setTitle(request.screen);
    }

    void setGotoIndex(unsigned index) override { calls.push_back("setGotoIndex:" + std::to_string(index)); }
    // Kept as a weak reference, so the fake does not hold the delegate alive, and left out of
    // `calls`: a test looks at the field instead.
    void setPresentDelegate(std::weak_ptr<AppDelegateServices> delegate) override { presentDelegate = std::move(delegate); }
    void setCome_from(uint32_t entrance) override { calls.push_back("setCome_from:" + std::to_string(entrance)); }
    void setStampType(int32_t type) override { calls.push_back("setStampType:" + std::to_string(type)); }
    // Records the uid only; the user must not be null.
    void setUserinfo(std::shared_ptr<UserInfo> user) override { calls.push_back("setUserinfo:" + std::to_string(user->uid)); }
    void initSpeech() override { calls.push_back("initSpeech"); }
    void updateUi() override { calls.push_back("updateUi"); }
    void setNavigationBar() override { calls.push_back("setNavigationBar"); }
    void setNeedFresh(bool fresh) override { calls.push_back(fresh ? "setNeedFresh:1" : "setNeedFresh:0"); }

    ScreenRequest request;
    std::vector<std::string> calls;
    std::weak_ptr<AppDelegateServices> presentDelegate;
};

// Every screen name the frame may ask for.
inline std::vector<std::string> frameScreenNames()
{
    std::vector<std::string> names = { "LoginViewController", "MailHomeViewController", "MatchViewController2",
        "SearchTableViewController", "SquareViewController", "SquareFreeViewController", "PersonalViewController",
        "MailWriteViewController3", "RecommendViewController", "PurchaseViewController", "ServiceCenterViewController",
        "ServiceExchangeViewController", "UserInfoViewController", "ZMAdMobWebViewController",
        "ProfileManagerViewController", "MyGiftViewController", "GiftAccountViewController", "GiftStoreViewController",
        "TrustViewController", "GiftPackViewController", "ChatHomeViewController" };
    // Adds the screens the jump cases expect to be presented, so a new case needs no change here.
    // A name may then occur twice, which merely registers the same kind of fake again.
    for (const auto& c : jumpCases()) {
        if (c.expected.kind == JumpAction::Kind::Present)
            names.push_back(c.expected.screen.screen);
    }
    return names;
}

// Members are built in the order platform, network, delegate, all before the constructor's body,
// and destroyed in reverse after the destructor's body. The platform and the network thus outlast
// this frame's reference to the delegate.
struct LaunchedFrame {
    kit::testing::UiPlatformReset platform;
    kit::testing::FakeTransport network;

    // The shared state is built anew unless `reuseShareData` (it loads the code dictionaries, which
    // takes a while); reused, it starts with no member and the default device record.
    explicit LaunchedFrame(bool reuseShareData = false)
    {
        if (reuseShareData)
            resetMemberAndDevice();
        else
            ShareData::resetSharedInstance();
        // The registry is shared by the whole process, so screens registered earlier are dropped
        // before the fakes go in below.
        ScreenRegistry::resetShared();
        // Stays off for the life of the frame; the destructor turns it on again.
        kit::Reachability::setSystemProbing(false);
        kit::services::MessengerApi::reset();
        kit::services::UsageStatistics::reset();
        ServiceHosts::setShared(jumpCaseHosts());
        AppSettings settings;
        settings.installReportHost.clear();
        AppSettings::setShared(settings);
        kit::services::LocationService::reset();
        for (const auto& name : frameScreenNames())
            registerFake(name);
        // Has to follow the reset of the shared data above, because resetMemberAndDevice()
        // overwrites the whole device record.
        auto& device = *ShareData::sharedInstance().deviceInfo();
        device.appVer = "3.2.0";
        device.appLang = "en";
    }
    ~LaunchedFrame()
    {
        // The application is reset first, while the network and the platform still exist.
        // ShareData is not touched here: the next frame's constructor resets it, either way.
        kit::ui::Application::sharedApplication().reset();
        ScreenRegistry::resetShared();
        ServiceHosts::setShared({});
        AppSettings::setShared({});
        kit::services::LocationService::reset();
        kit::Reachability::setSystemProbing(true);
    }

    static void resetMemberAndDevice()
    {
        // "No member" here means a default UserInfo, not a null pointer. The device record is
        // assigned in place, so whoever already holds the pointer sees the defaults too.
        auto& shareData = ShareData::sharedInstance();
        shareData.setCurUserInfo(std::make_shared<UserInfo>());
        *shareData.deviceInfo() = DeviceInfo();
    }

    void registerFake(const std::string& name)
    {
        // Each request gets a fake of its own, so the calls of two showings of one screen never
        // mix.
        ScreenRegistry::shared().registerScreen(name, [](const ScreenRequest& request) {
            return std::make_shared<FakeScreen>(request);
        });
    }

    std::shared_ptr<AppDelegate> launch(const kit::Value& options = kit::Value::object())
    {
        // The delegate must be set before finishLaunching(), which is what starts it. settle()
        // then advances the clock by one second, well short of the five-second stay that
        // storeSplash() sets up.
        delegate = ZelmoraAppDelegate::create();
        auto& application = kit::ui::Application::sharedApplication();
        application.setDelegate(delegate);
        application.finishLaunching(options);
        settle();
        return delegate;
    }

    // A five-second splash the next launch shows: its information and its image in the image cache.
    static void storeSplash()
    {
        // The same address names the cached file and stands in "images"; if the two differed, the
        // image would not be found in the cache, and the network answers 404. Call this before
        // launch().
        const std::string url = "http://cdn.test/splash.png";
        auto file = ImageCache::directory() / ImageCache::fileNameForUrl(*kit::Url::parse(url));
        kit::ui::Image image(4, 4, 1);
        // A failed ASSERT returns from this helper only; the calling test goes on.
        ASSERT_FALSE(kit::FileManager::writeFileAtomically(file, kit::media::ImageEncoder::pngRepresentation(image)).isError());
        ASSERT_FALSE(SplashInfo::write(kit::Value { { "retcode", 1 }, { "duration", 5 }, { "images", { url } } }).isError());
    }

    // Lets every transition and posted task finish.
    static void settle() { kit::RunLoop::main().advance(1); }

    static void signIn(uint32_t uid, std::string sex = "f")
    {
        auto member = std::make_shared<UserInfo>();
        member->uid = uid;
        member->sex = std::move(sex);
        // The member is stored before the notice goes out, so that observers reading ShareData
        // find the new one.
        ShareData::sharedInstance().setCurUserInfo(member);
        postSignState(1);
    }
    static void postSignState(int status)
    {
        // Only announces the status: the member in ShareData stays as it is, so a test posting
        // another status must change the member itself if it needs to.
        kit::NotificationCenter::defaultCenter().post(ZelmoraSignState, nullptr, kit::Value { { "SignStatus", status } });
        settle();
    }

    // The screens presented over the window's root, the topmost last.
    std::vector<std::shared_ptr<kit::ui::ViewController>> presentedChain() const
    {
        // The root itself is not part of the chain, and without a root the chain is empty.
        std::vector<std::shared_ptr<kit::ui::ViewController>> chain;
        auto root = delegate->window()->rootViewController();
        for (auto shown = root ? root->presentedViewController() : nullptr; shown;
             shown = shown->presentedViewController())
            chain.push_back(shown);
        return chain;
    }
    // The navigation controller that carries a modal screen on its own.
    std::shared_ptr<kit::ui::NavigationController> carrier() const
    {
        for (const auto& shown : presentedChain()) {
            // Takes the lowest match in the chain. A navigation controller with a second screen
            // pushed on it has two view controllers and is passed over.
            auto carrier = std::dynamic_pointer_cast<kit::ui::NavigationController>(shown);
            if (carrier && carrier->viewControllers().size() == 1)
                return carrier;
        }
        return nullptr;
    }
    std::shared_ptr<FakeScreen> presented() const
    {
        auto shown = carrier();
        // carrier() guarantees exactly one view controller, so front() is valid. The result is
        // null when nothing is carried or when the carried screen is not a fake.
        return shown ? std::dynamic_pointer_cast<FakeScreen>(shown->viewControllers().front()) : nullptr;
    }
    std::shared_ptr<WelcomeViewController> welcome() const
    {
        // Looks at the presented controllers themselves, not inside navigation controllers.
        for (const auto& shown : presentedChain()) {
            if (auto welcome = std::dynamic_pointer_cast<WelcomeViewController>(shown))
                return welcome;
        }
        return nullptr;
    }
    bool welcomeShown() const
    {
        auto shown = welcome();
        // Being in the chain is not enough: the view must also be attached to a window.
        return shown && shown->view()->window();
    }
    // The splash screen's view while it lies over the window.
    std::shared_ptr<kit::ui::View> splashView() const
    {
        // Searches from the window for the controller, since the splash need not be part of the
        // presented chain.
        auto splash = kit::testing::UiDriver(delegate->window()).findController<SplashScreenViewController>();
        return splash ? splash->view() : nullptr;
    }
    int selectedTab() const { return delegate->mainTabBarController()->selectedIndex(); }
    std::shared_ptr<FakeScreen> tabRoot(size_t tab) const
    {
        // The tab must exist and hold a navigation controller with at least one screen. The result
        // is null if its first screen is not a fake.
        auto navigation = std::dynamic_pointer_cast<kit::ui::NavigationController>(
            delegate->mainTabBarController()->viewControllers().at(tab));
        return std::dynamic_pointer_cast<FakeScreen>(navigation->viewControllers().front());
    }

    // Null until launch() has run.
    std::shared_ptr<AppDelegate> delegate;
};

} // namespace zelmora::testing
