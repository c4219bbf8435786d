/*
 * Launches the application frame and drives it from outside, through posted notices, application
 * state changes and button events, then reads the outcome from the window, the badges, the user
 * defaults, the keychain and the services. Device type, defaults, splash and screen registry are
 * prepared before launch(), because the launch chooses its path from them. Work that the frame
 * defers is carried out by settle() or by advancing the main loop, so checks on its results come
 * after that. The chat hub tests swap in a recording hub through ChatHub's provider and compare
 * the order of the calls it received.
 */
#include "FrameFixture.h"

#include "Account/LoginViewController.h"
#include "App/AlertPadViewController.h"
#include "App/BuiltScreens.h"
#include "App/MainTabs.h"
#include "App/ShareWindowStatusBar.h"
#include "App/ZMTabBarController.h"
#include "Common/KeychainItemWrapper.h"
#include "Common/ZelmoraLocalData.h"
#include "Handoff/ChatHub.h"
#include "Modal/ChatMessage.h"
#include "kit/foundation/Archive.h"
#include "kit/foundation/Boxed.h"
#include "kit/media/Image.h"
#include "kit/testing/UiDriver.h"
#include "kit/testing/ViewTreePrinter.h"
#include "kit/ui/BarButtonAppearance.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/Device.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/SystemSound.h"
#include "kit/ui/TabBarItem.h"

#include <gtest/gtest.h>

using namespace zelmora;
using namespace zelmora::testing;
using kit::ui::Application;

namespace {

// The frame is built with the fixture but not launched, so each test can first set the conditions
// it needs. The static helpers reach process-wide objects. device() looks up the device data again
// on each call, so it also gives the right object if sign-out has replaced it.
struct AppDelegateTest : ::testing::Test {
    LaunchedFrame frame;

    static Application& application() { return Application::sharedApplication(); }
    static kit::UserDefaults& defaults() { return kit::UserDefaults::standard(); }
    static DeviceInfo& device() { return *ShareData::sharedInstance().deviceInfo(); }
    static void post(const char* name, kit::Value userInfo, std::shared_ptr<kit::Object> object = nullptr)
    {
        // The centre takes the object before the user info; post() turns them round so that the
        // object, which few notices carry, can be left out.
        kit::NotificationCenter::defaultCenter().post(name, std::move(object), std::move(userInfo));
    }
    // Reads the Messages tab, whose item has index 1. It needs a launched frame, and an empty
    // string means that no badge is shown.
    std::string tab1Badge() const { return frame.delegate->mainTabBarController()->tabBar()->items()[1]->badgeValue(); }
};

// The chat hub as the frame drives it: what was asked of it, in order.
struct RecordingChatHub final : ChatHub {
    // Marks the link as up, so that a later move to the background finds something to disconnect.
    void startWork() override
    {
        calls.emplace_back("start");
        connected = true;
    }
    void stopWork() override { calls.emplace_back("stop"); }
    // Leaves connected as it is: after a disconnect and a resume the link still counts as down,
    // and the second move to the background in the hub test relies on that.
    void resumeWork() override { calls.emplace_back("resume"); }
    bool isSocketConnected() const override { return connected; }
    // Only records the call and drops the link. It doesn't report back to the delegate, so a test
    // has to end the background task itself.
    void disConnectSocket() override
    {
        calls.emplace_back("disconnect");
        connected = false;
    }
    long numberOfUnreadChatMsg() const override { return unread; }
    bool sendChatMsg(std::shared_ptr<ChatMessage>) override { return false; }
    void beginChatWith(uint32_t) override { }
    void endChatWith(uint32_t) override { }

    std::vector<std::string> calls;
    bool connected = false;
    long unread = 0;
};

struct ChatHubFrameTest : AppDelegateTest {
    // The provider holds its own shared pointer to the hub, not the fixture. hub is already set
    // here although it is declared further down, because member initializers run before the
    // constructor body.
    ChatHubFrameTest() { ChatHub::setProvider([hub = hub] { return hub; }); }
    // Takes the provider away again so that the next test doesn't get this hub. This runs before
    // the base class destroys the frame.
    ~ChatHubFrameTest() override { ChatHub::setProvider({}); }
    std::shared_ptr<RecordingChatHub> hub = std::make_shared<RecordingChatHub>();
};

} // namespace

TEST_F(AppDelegateTest, plainLaunchShowsTheWelcomePageOverTheFiveTabs)
{
    frame.launch();
    auto delegate = frame.delegate;
    EXPECT_EQ(delegate->window()->rootViewController(), delegate->mainTabBarController());
    EXPECT_TRUE(delegate->window()->isKeyWindow());
    EXPECT_EQ(delegate->window()->backgroundColor(), kit::ui::Color::whiteColor());
    // The welcome page is shown without being presented modally, which is why presented() stays
    // null.
    EXPECT_TRUE(frame.welcomeShown());
    EXPECT_EQ(frame.presented(), nullptr);

    const char* roots[] = { "MatchViewController2", "MailHomeViewController", "SearchTableViewController",
        "SquareFreeViewController", "PersonalViewController" };
    const char* titles[] = { "Match", "Messages", "Search", "Square", "Me" };
    auto tabs = delegate->mainTabBarController();
    ASSERT_EQ(tabs->viewControllers().size(), 5u);
    for (size_t tab = 0; tab < 5; ++tab) {
        SCOPED_TRACE(tab);
        EXPECT_EQ(frame.tabRoot(tab)->request.screen, roots[tab]);
        auto navigation = std::static_pointer_cast<kit::ui::NavigationController>(tabs->viewControllers()[tab]);
        // Only the first and the last tab, Match and Me, hide their navigation bar.
        EXPECT_EQ(navigation->isNavigationBarHidden(), tab == 0 || tab == 4);
        EXPECT_EQ(navigation->navigationBar()->barTintColor(), kit::ui::Color::rgb255(222, 33, 78));
        EXPECT_EQ(tabs->tabBar()->items()[tab]->title(), titles[tab]);
    }
    // The delegate hands out the very object that is the root of the Messages tab, not a second
    // one.
    EXPECT_EQ(frame.tabRoot(1), delegate->mailHomeViewCtr());

    EXPECT_EQ(application().statusBarStyle(), kit::ui::StatusBarStyle::LightContent);
    EXPECT_EQ(application().registeredRemoteNotificationTypes(),
        kit::ui::RemoteNotificationType::Badge | kit::ui::RemoteNotificationType::Sound | kit::ui::RemoteNotificationType::Alert);
    auto& statistics = kit::services::UsageStatistics::shared();
    EXPECT_TRUE(statistics.isStarted());
    EXPECT_TRUE(statistics.isCrashReportEnabled());
    EXPECT_EQ(statistics.appKey(), AppSettings().statisticsAppKey);
    EXPECT_EQ(statistics.channelId(), "1");
    EXPECT_EQ(statistics.reportPolicy(), 2);
    EXPECT_EQ(kit::services::MessengerApi::registeredAppId(), AppSettings().messengerAppId);
    EXPECT_EQ(kit::services::MessengerApi::registeredDescription(), "vantorzelmora");
}

TEST_F(AppDelegateTest, automaticSignInPresentsTheSignInScreenInsteadOfTheWelcomePage)
{
    struct Case {
        const char* name;
        bool autoLogin;
        int openId;
    };
    // Either setting alone has to bring up the sign-in screen: the account flag, or an open
    // identity number other than 0.
    for (const Case& c : { Case { "account", true, 0 }, Case { "open identity", false, 2 } }) {
        SCOPED_TRACE(c.name);
        // Each case launches a frame of its own; the fixture's frame stays unlaunched here.
        LaunchedFrame launched;
        defaults().setBool("AutoLogin", c.autoLogin);
        defaults().setInteger("AutoLoginOpenId", c.openId);
        LaunchedFrame::storeSplash();
        launched.launch();
        auto login = launched.presented();
        ASSERT_NE(login, nullptr);
        EXPECT_EQ(login->request.screen, "LoginViewController");
        EXPECT_EQ(login->request.comeFrom, 9u);
        EXPECT_EQ(login->navigationItem()->leftBarButtonItem(), nullptr);
        // The sign-in screen sits in a navigation controller, and it is that carrier which the tab
        // controller presents.
        EXPECT_EQ(launched.carrier()->presentingViewController(), launched.delegate->mainTabBarController());
        EXPECT_FALSE(launched.welcomeShown());
        auto splash = launched.splashView();
        ASSERT_NE(splash, nullptr); // The splash still lies over everything.
        // The last subview is drawn on top.
        EXPECT_EQ(launched.delegate->window()->subviews().back(), splash);

        LaunchedFrame::signIn(2001);
        EXPECT_EQ(launched.presented(), nullptr);
        EXPECT_EQ(launched.selectedTab(), 0); // The pending welcome page turns into the match tab.
        EXPECT_EQ(launched.welcome(), nullptr);
    }
}

TEST_F(AppDelegateTest, signOutRebuildsTheWindowAndForgetsTheMember)
{
    frame.launch();
    LaunchedFrame::signIn(2001);
    // Gives a value to each place that sign-out has to clear, so that the checks below can't pass
    // on defaults.
    device().token = "t0k";
    device().account = "amy";
    device().bangeNumber = 4;
    defaults().setBool("AutoLogin", true);
    defaults().setInteger("AutoLoginOpenId", 1);
    ASSERT_TRUE(kit::Archive::write(ZelmoraLocalData::loginArchivePath(), kit::Value { { "rempwd", "1" }, { "autologin", "1" } }));
    application().setApplicationIconBadgeNumber(4);
    // Holding this pointer keeps the old controller alive, so a new one can't get the same address
    // and the comparison after sign-out is reliable.
    auto oldTabs = frame.delegate->mainTabBarController();

    LaunchedFrame::postSignState(2); // Neither in nor out.
    EXPECT_EQ(frame.delegate->mainTabBarController(), oldTabs);
    EXPECT_EQ(ShareData::sharedInstance().currentUid(), 2001u);

    LaunchedFrame::postSignState(0);
    // Only autologin turns to "0"; the choice to remember the password survives sign-out. The
    // extra parentheses keep the commas within the braces from splitting the macro's arguments.
    EXPECT_EQ(kit::Archive::read(ZelmoraLocalData::loginArchivePath()), (kit::Value { { "rempwd", "1" }, { "autologin", "0" } }));
    EXPECT_FALSE(defaults().boolForKey("AutoLogin"));
    EXPECT_EQ(defaults().integerForKey("AutoLoginOpenId"), 0);
    EXPECT_EQ(ShareData::sharedInstance().currentUid(), 0u);
    EXPECT_EQ(device().token, "");
    EXPECT_EQ(device().account, "");
    EXPECT_EQ(device().bangeNumber, 0);
    EXPECT_EQ(application().applicationIconBadgeNumber(), 0);
    EXPECT_NE(frame.delegate->mainTabBarController(), oldTabs);
    EXPECT_EQ(frame.delegate->window()->rootViewController(), frame.delegate->mainTabBarController());
    EXPECT_TRUE(frame.welcomeShown());
}

TEST_F(AppDelegateTest, signOutStartsALoginArchiveWhenThereIsNone)
{
    frame.launch();
    LaunchedFrame::signIn(2001);
    LaunchedFrame::postSignState(0);
    // An archive started by sign-out holds autologin alone; no rempwd entry is made up for it.
    EXPECT_EQ(kit::Archive::read(ZelmoraLocalData::loginArchivePath()), (kit::Value { { "autologin", "0" } }));
}

TEST_F(AppDelegateTest, badgesOfUnreadMailAndChat)
{
    frame.launch();
    LaunchedFrame::signIn(2001);
    // The notice carries the total of unread mail, which replaces the earlier number and isn't
    // added to it.
    post(ZelmoraNewMail, { { "Number", 60 } });
    EXPECT_EQ(application().applicationIconBadgeNumber(), 60);
    EXPECT_EQ(device().bangeNumber, 60);
    EXPECT_EQ(tab1Badge(), "60");
    post(ZelmoraNewMsgCountChanged, { { "Number", 45 } });
    // The tab shows mail and chat together: 60 + 45 = 105, which is over 99 and so becomes "99+".
    EXPECT_EQ(tab1Badge(), "99+");
    EXPECT_EQ(application().applicationIconBadgeNumber(), 60); // The icon counts mail only.
    post(ZelmoraNewMsgCountChanged, { { "Number", 0 } });
    EXPECT_EQ(tab1Badge(), "60");
    post(ZelmoraNewMail, { { "Number", 0 } });
    // With both counts at zero the badge disappears instead of showing "0".
    EXPECT_EQ(tab1Badge(), "");
    // The count may also arrive as a string; "7" is read as 7.
    post(ZelmoraNewMsgCountChanged, { { "Number", "7" } });
    EXPECT_EQ(tab1Badge(), "7");
}

TEST_F(ChatHubFrameTest, signingInStartsTheHubAndTheBackgroundWaitsForItsLink)
{
    frame.launch();
    application().enterBackground();
    application().enterForeground();
    application().becomeActive();
    LaunchedFrame::settle();
    EXPECT_TRUE(hub->calls.empty()); // Nobody signed in: the hub stays idle.

    LaunchedFrame::signIn(2001);
    EXPECT_EQ(hub->calls, (std::vector<std::string> { "start" }));
    // This chat count is never posted; the frame has to ask the hub for it when the mail notice
    // arrives, giving 4 + 3 = 7.
    hub->unread = 3;
    post(ZelmoraNewMail, { { "Number", 4 } });
    EXPECT_EQ(tab1Badge(), "7"); // Mail and chat together.

    application().enterBackground();
    LaunchedFrame::settle();
    EXPECT_EQ(hub->calls.back(), "disconnect");
    EXPECT_EQ(application().backgroundTaskCount(), 1u); // Until the link reports its disconnect...
    // The recording hub doesn't report its disconnect, so the test makes the closing call in its
    // place.
    frame.delegate->endBackGroundTask();
    EXPECT_EQ(application().backgroundTaskCount(), 0u);
    application().enterForeground();
    application().becomeActive();
    EXPECT_EQ(hub->calls.back(), "resume");

    application().enterBackground(); // ...or at once, when the link is down already.
    LaunchedFrame::settle();
    EXPECT_EQ(application().backgroundTaskCount(), 0u);
    LaunchedFrame::postSignState(0);
    // There is no second "disconnect", since the link was already down when the application went
    // to the background again.
    EXPECT_EQ(hub->calls, (std::vector<std::string> { "start", "disconnect", "resume", "stop" }));
}

TEST_F(AppDelegateTest, reachabilityTellsWhetherPhotosGoOverMobileData)
{
    frame.launch();
    // This watcher belongs to another host than the delegate's own, so the status must be read
    // from the object that comes with the notice.
    auto watcher = kit::Reachability::reachabilityWithHostName("chat.test");
    auto report = [&](kit::NetworkStatus status) {
        watcher->setStatus(status);
        post(kit::Reachability::kReachabilityChangedNotification, nullptr, watcher);
    };
    report(kit::NetworkStatus::ReachableViaWWAN);
    EXPECT_TRUE(device().isOverEDGE);
    report(kit::NetworkStatus::NotReachable);
    // Losing the network doesn't change the answer: the flag stays true from mobile data until
    // Wi-Fi is reported.
    EXPECT_TRUE(device().isOverEDGE);
    report(kit::NetworkStatus::ReachableViaWiFi);
    EXPECT_FALSE(device().isOverEDGE);
    EXPECT_EQ(frame.delegate->hostReach()->hostName(), "127.0.0.1");
}

TEST_F(AppDelegateTest, backgroundTaskEndsAtOnceWithTheChatSocketClosed)
{
    frame.launch();
    application().enterBackground();
    // The task is open as soon as the application enters the background. It ends only once the
    // deferred work has run, hence the settle() between the two checks.
    EXPECT_EQ(application().backgroundTaskCount(), 1u);
    LaunchedFrame::settle();
    EXPECT_EQ(application().backgroundTaskCount(), 0u);
    application().setStatusBarHidden(true);
    application().enterForeground(); // Back from the background: the status bar shows again.
    EXPECT_FALSE(application().isStatusBarHidden());
}

TEST_F(AppDelegateTest, backgroundRemovesTheSplash)
{
    LaunchedFrame::storeSplash();
    frame.launch();
    // Keeps the view alive after its removal, so that its missing superview can be checked as
    // well.
    auto splash = frame.splashView();
    ASSERT_NE(splash, nullptr);
    application().enterBackground();
    LaunchedFrame::settle();
    EXPECT_EQ(frame.splashView(), nullptr);
    EXPECT_EQ(splash->superview(), nullptr);
}

TEST_F(AppDelegateTest, finishedHelpPagesRecordTheVersion)
{
    frame.launch();
    // A blank controller is enough, as only the placing of its view and the finished state matter
    // here.
    auto help = kit::ui::ViewController::create();
    frame.delegate->showHelp(help);
    EXPECT_EQ(help->view()->superview(), frame.delegate->window());
    frame.delegate->applicationChangedState(AppDelegate::kStateHelpFinished);
    EXPECT_EQ(help->view()->superview(), nullptr);
    // The version is recorded when the pages finish, under the key that the keychain move uses
    // too.
    EXPECT_EQ(defaults().stringForKey("kUDLastVersion"), "3.2.0");
}

TEST_F(AppDelegateTest, tabletPromptReplacesTheMessengerRegistration)
{
    // Has to come before launch(), where the frame decides between the prompt and the messenger
    // registration.
    kit::ui::Device::configure(kit::ui::DeviceConfiguration::tablet());
    frame.launch();
    auto pad = kit::testing::UiDriver(frame.delegate->window()).findController<AlertPadViewController>();
    ASSERT_NE(pad, nullptr);
    auto prompt = pad->view(); // Laid over the window.
    EXPECT_EQ(kit::services::MessengerApi::registeredAppId(), "");

    // The store button is found by its tag and the close button by its place as second subview, so
    // reordering the prompt's subviews breaks the lookup below.
    auto store = std::static_pointer_cast<kit::ui::Button>(prompt->viewWithTag(999));
    store->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
    EXPECT_EQ(application().openedURLs(), std::vector<std::string> { jumpCaseHosts().storeHost + "/app/zelmora-hd" });
    auto close = std::static_pointer_cast<kit::ui::Button>(prompt->subviews()[1]);
    close->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
    EXPECT_EQ(prompt->superview(), nullptr);
}

TEST_F(AppDelegateTest, olderSystemsGetTheCustomTabBar)
{
    kit::ui::Device::configure(kit::ui::DeviceConfiguration::phone4Inch().onVersion6());
    frame.launch();
    auto tabs = std::dynamic_pointer_cast<ZMTabBarController>(frame.delegate->mainTabBarController());
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(application().statusBarStyle(), kit::ui::StatusBarStyle::BlackOpaque);
    LaunchedFrame::signIn(2001);
    // The argument isn't a tab index: view 5 leads to the tab at index 3.
    frame.delegate->gotoView(5, std::nullopt);
    EXPECT_EQ(tabs->selectedIndex(), 3);
    auto picture = kit::testing::UiDriver(tabs->tabBar()).findByTag(103); // The square's item shows selected.
    ASSERT_NE(picture, nullptr);
    // The picture lies two levels below the view whose position is checked, hence the two steps
    // up.
    EXPECT_EQ(picture->superview()->superview()->frame().x(), 194);
    EXPECT_EQ(std::static_pointer_cast<kit::ui::ImageView>(picture)->image()->name(), MainTabs::oldSelectedImages()[3]);

    // The bars draw their picture 2 points taller than themselves, so its dark bottom line falls
    // below the edge; bar buttons and back buttons wear the older system's backgrounds.
    auto navigation = std::static_pointer_cast<kit::ui::NavigationController>(tabs->viewControllers()[1]);
    auto bar = navigation->navigationBar();
    auto background = bar->backgroundImageForBarMetrics(kit::ui::BarMetrics::Default);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->size(), (kit::ui::Size { 320, 44 }));
    // Gives the red value of the bottom row's first pixel. The data holds four bytes per pixel,
    // row after row: in a picture of 320 by 44 pixels that row starts at byte 43 * 320 * 4 =
    // 55040.
    auto bottomRed = [](const kit::ui::Image& image) {
        return image.rgba()[(static_cast<size_t>(image.pixelHeight() - 1) * static_cast<size_t>(image.pixelWidth())) * 4];
    };
    // The source picture ends in a dark row with red 196. Once the bar has drawn it 2 points too
    // tall, that row is cut off and a lighter one, above 220, is at the bottom.
    EXPECT_EQ(bottomRed(*kit::ui::Image::imageNamed("nav_bg")), 196);
    EXPECT_GT(bottomRed(*background), 220);
    auto pushed = kit::ui::ViewController::create();
    auto item = kit::ui::BarButtonItem::create("Save", kit::ui::BarButtonItemStyle::Bordered, {});
    pushed->navigationItem()->setRightBarButtonItem(item);
    // The back button needs a second controller on the stack, and the layout pass below lets the
    // bar set up its buttons before they are looked up.
    navigation->pushViewController(pushed, false);
    bar->layoutSubviews();
    ASSERT_NE(bar->backButton(), nullptr);
    EXPECT_EQ(bar->backButton()->currentBackgroundImage(), kit::ui::BarButtonAppearance::backButtonBackgroundImage());
    // The back button's fixed ends differ, 16 and 8, while the plain bar button below has 8 on
    // both sides.
    EXPECT_EQ(bar->backButton()->currentBackgroundImage()->capInsets(), (kit::ui::EdgeInsets { 0, 16, 0, 8 }));
    auto save = std::dynamic_pointer_cast<kit::ui::Button>(bar->viewForItem(*item));
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->currentBackgroundImage()->capInsets(), (kit::ui::EdgeInsets { 0, 8, 0, 8 }));
}

TEST_F(AppDelegateTest, theWindowShowsTheTabBarAndTheWelcomePage)
{
    // Drops the screens registered for the fixture, so the launch does without them. This has to
    // happen before launch().
    ScreenRegistry::resetShared();
    frame.launch();
    std::string tree = kit::testing::ViewTreePrinter::print(*frame.delegate->window());
    // The quotes belong to the searched text: without them "Me" would already be found in
    // "Messages". "Featured" isn't a tab title. A miss prints the whole tree.
    for (const char* title : { "\"Match\"", "\"Messages\"", "\"Search\"", "\"Square\"", "\"Me\"", "\"Featured\"" })
        EXPECT_NE(tree.find(title), std::string::npos) << title << "\n" << tree;
    EXPECT_NE(tree.find("TabBarButton"), std::string::npos);
}

TEST_F(AppDelegateTest, chatNoticeTexts)
{
    frame.launch();
    auto bar = ShareWindowStatusBar::create();
    frame.delegate->setShareWindowStatusBar(bar);
    // Reads the text that the bar shows now, or "(hidden)" when the bar holds no label.
    auto shown = [&] {
        auto label = kit::testing::UiDriver(bar).findByType<kit::ui::Label>();
        return label ? label->text() : std::string("(hidden)");
    };
    // The command is passed as a Value so that a number, a string and an array can be tried. The
    // sender's name comes from nick in the data.
    auto notice = [&](kit::Value cmd) {
        frame.delegate->processIMEvent({ "chat", nullptr, kit::Value { { "cmd", cmd }, { "data", { { "nick", "Amy" } } } } });
    };
    notice(101);
    EXPECT_EQ(shown(), "Amy sent you a message");
    notice("1300");
    EXPECT_EQ(shown(), "Amy sent you a voice message");
    // Neither this command nor an array gives a text, so the earlier notice has to stay.
    notice(105);
    notice(kit::Value::array());
    EXPECT_EQ(shown(), "Amy sent you a voice message");
}

TEST_F(AppDelegateTest, keychainOfAnOlderVersionMovesToTheCurrentLayout)
{
    frame.launch();
    // Writes an account and a password in the older layout, which updateKeychain() then has to
    // carry over to the current one.
    auto older = KeychainItemWrapper::initWithIdentifier2("zelmora", std::nullopt);
    older.setObject("amy", kSecAttrAccount);
    older.setObject("secret", kSecValueData);
    frame.delegate->updateKeychain();
    KeychainItemWrapper current("zelmora", std::nullopt);
    EXPECT_EQ(current.objectForKey(kSecAttrAccount), "amy");
    EXPECT_EQ(current.objectForKey(kSecValueData), "secret");
    EXPECT_EQ(defaults().stringForKey("kUDLastVersion"), "3.2.0");

    // Only the current layout holds this value. If the move ran a second time, "amy" from the
    // older item would overwrite it; the recorded version prevents that.
    current.setObject("bo", kSecAttrAccount);
    frame.delegate->updateKeychain(); // Once per version.
    // Reads through a new wrapper, so the check doesn't depend on anything that current may hold
    // itself.
    EXPECT_EQ(KeychainItemWrapper("zelmora", std::nullopt).objectForKey(kSecAttrAccount), "bo");
}

TEST_F(AppDelegateTest, splashEndsByItselfOverThePlainLaunch)
{
    LaunchedFrame::storeSplash();
    frame.launch();
    auto splash = frame.splashView();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(frame.welcomeShown());
    // Ten seconds is an upper limit; the test doesn't fix the exact time at which the splash ends.
    kit::RunLoop::main().advance(10);
    EXPECT_EQ(frame.splashView(), nullptr);
    EXPECT_EQ(splash->superview(), nullptr);
}

TEST_F(AppDelegateTest, receivedChatMessageVibratesThenSoundsWhenEnabled)
{
    frame.launch();
    // The message travels boxed as the object of the notice, and the receiver has to check the
    // type of the box before opening it.
    auto message = kit::Boxed<std::shared_ptr<ChatMessage>>::create(std::make_shared<ChatMessage>());
    post(ZelmoraMsgUnRead, {}, message);
    // With neither setting switched on, a message stays silent.
    EXPECT_TRUE(kit::ui::SystemSound::playedSounds().empty());
    defaults().setBool("PushShakeActivate", true);
    defaults().setBool("PushSoundActivate", true);
    post(ZelmoraMsgUnRead, {}); // No message: nothing.
    struct Stranger : kit::Object { };
    post(ZelmoraMsgUnRead, {}, std::make_shared<Stranger>()); // Not a chat message: nothing.
    post(ZelmoraMsgUnRead, {}, message);
    // Only the last of the three notices counts. It vibrates first and then plays sound 1000, and
    // the order is part of the check.
    EXPECT_EQ(kit::ui::SystemSound::playedSounds(), (std::vector<unsigned> { kit::ui::SystemSoundIdVibrate, 1000 }));
    defaults().setBool("PushShakeActivate", false);
    post(ZelmoraMsgUnRead, {}, message);
    EXPECT_EQ(kit::ui::SystemSound::playedSounds().back(), 1000u);
    // The count is still 1, so the last message only played the sound.
    EXPECT_EQ(kit::ui::SystemSound::vibrationCount(), 1);
}

TEST_F(AppDelegateTest, automaticSignInPresentsTheBuiltSignInScreen)
{
    // Empties the registry and fills it with the real screens before the launch, so the carrier's
    // first controller is a LoginViewController itself.
    ScreenRegistry::resetShared();
    registerBuiltScreens(ScreenRegistry::shared());
    defaults().setBool("AutoLogin", true);
    frame.launch();
    auto carrier = frame.carrier();
    ASSERT_NE(carrier, nullptr);
    auto login = std::dynamic_pointer_cast<LoginViewController>(carrier->viewControllers().front());
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(carrier->presentingViewController(), frame.delegate->mainTabBarController());
    login->navigationItem()
        ->leftBarButtonItem()
        ->performAction(); // Opened at launch: cancel leads to the welcome page.
    // Lets the cancelled sign-in screen finish closing before the welcome page is looked for.
    LaunchedFrame::settle();
    EXPECT_TRUE(frame.welcomeShown());
}
