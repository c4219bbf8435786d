/*
 * Follows pushes, opened URLs and command-line options into the application and checks the badge,
 * the reports sent, the sounds and the screen that results. Options are parsed by LaunchArguments,
 * which either sets up the platform or launches a delegate with the push or URL it was given. From
 * there a target behaves like any other jump: a visitor signs in first unless the code is open to
 * visitors. Later tests cover the device token and the status bar notice, whose timing is driven
 * by advancing the main run loop.
 */
#include "FrameFixture.h"

#include "App/LaunchArguments.h"
#include "App/OpenedURL.h"
#include "App/ShareWindowStatusBar.h"
#include "kit/foundation/Clock.h"
#include "kit/foundation/Paths.h"
#include "kit/services/LocationService.h"
#include "kit/testing/UiDriver.h"
#include "kit/ui/Button.h"
#include "kit/ui/Device.h"
#include "kit/ui/Label.h"
#include "kit/ui/SystemSound.h"

#include <gtest/gtest.h>

using namespace zelmora;
using namespace zelmora::testing;
using kit::ui::Application;

namespace {

// The frame is built but not launched, so a test chooses between frame.launch() and launchWith(),
// or needs neither.
struct PushAndURLTest : ::testing::Test {
    LaunchedFrame frame;

    static Application& application() { return Application::sharedApplication(); }
    static DeviceInfo& device() { return *ShareData::sharedInstance().deviceInfo(); }

    // The options the program builds from its command line.
    static LaunchArguments arguments(std::vector<std::string> words)
    {
        // take() removes the words it understands from the list, so an empty list afterwards shows
        // that each word was used.
        auto parsed = LaunchArguments::take(words);
        EXPECT_FALSE(parsed.isError()) << parsed.error().message;
        EXPECT_TRUE(words.empty());
        return parsed.value();
    }
    // The push id and state of each push the assistant reported.
    std::vector<std::string> pushReports() const
    {
        std::vector<std::string> reports;
        for (const auto& request : frame.network.requestsTo("/mkt/pushrecordclk")) {
            std::string text = request.query.value_or(request.body);
            // Keeps the text from the push id on, so the checks do not depend on the fields before
            // it. A request without that field makes substr() throw, which fails the test.
            reports.push_back(text.substr(text.find("pushId=")));
        }
        return reports;
    }
    void launchWith(const LaunchArguments& launch)
    {
        // The frame's own delegate is replaced, so that frame.presented() and the other helpers
        // look at the one being launched.
        frame.delegate = ZelmoraAppDelegate::create();
        launch.launch(frame.delegate);
        LaunchedFrame::settle();
    }
};

} // namespace

TEST(LaunchArguments, optionsOfTheProgram)
{
    // Mixes the two accepted forms, a value in the next word and a value after an equals sign,
    // with options that are not for this parser.
    std::vector<std::string> words = { "--root", "/tmp/z", "--push={\"aps\":{\"badge\":2}}", "--api-host",
        "http://127.0.0.1:1", "--open-url", "zelmora://open?model=2", "--device=tablet", "--system-version", "6", "--console" };
    auto parsed = LaunchArguments::take(words);
    ASSERT_FALSE(parsed.isError()) << parsed.error().message;
    const auto& launch = parsed.value();
    EXPECT_EQ(launch.root, std::filesystem::path("/tmp/z"));
    EXPECT_EQ(launch.push, (kit::Value { { "aps", { { "badge", 2 } } } }));
    EXPECT_EQ(launch.openURL, "zelmora://open?model=2");
    EXPECT_EQ(launch.device.idiom, kit::ui::UserInterfaceIdiom::Pad);
    EXPECT_EQ(launch.device.foundationVersionNumber, kit::ui::FoundationVersionNumber6_1);
    EXPECT_FALSE(launch.help);
    // The push is wrapped under the platform's launch key, the same shape in which a launch by
    // notification delivers it.
    EXPECT_EQ(launch.launchOptions(),
        (kit::Value { { AppDelegate::kLaunchOptionsRemoteNotificationKey, { { "aps", { { "badge", 2 } } } } } }));
    EXPECT_EQ(words, (std::vector<std::string> { "--api-host", "http://127.0.0.1:1", "--console" })); // Left for others.

    struct Refused {
        std::vector<std::string> words;
        const char* error;
    };
    // The messages are compared in full. A missing value and an empty one count alike, latitude 91
    // lies beyond 90 degrees, trailing text spoils a number, and "inf" is refused although number
    // parsers commonly accept it. The 100,000 open brackets must be stopped by the limit of 256
    // levels, before nesting can exhaust the stack.
    const Refused refused[] = {
        { { "--push", "[1]" }, "--push: not a JSON object: [1]" },
        { { "--push", "{" }, "--push: not JSON: syntax error at byte 2" },
        { { "--push", std::string(100'000, '[') }, "--push: JSON nested deeper than 256 levels" },
        { { "--device", "watch" }, "--device: phone, phone35 or tablet, not watch" },
        { { "--system-version", "8" }, "--system-version: 6 or 7, not 8" },
        { { "--open-url" }, "--open-url needs a value" },
        { { "--root=" }, "--root needs a value" },
        { { "--location", "39.9" }, "--location: LAT,LNG in degrees, not 39.9" },
        { { "--location=91,116" }, "--location: LAT,LNG in degrees, not 91,116" },
        { { "--frozen-clock", "soon" }, "--frozen-clock: seconds since 1970, not soon" },
        { { "--frozen-clock=1767225600x" }, "--frozen-clock: seconds since 1970, not 1767225600x" },
        { { "--frozen-clock", "-1" }, "--frozen-clock: seconds since 1970, not -1" },
        { { "--frozen-clock", "inf" }, "--frozen-clock: seconds since 1970, not inf" },
    };
    // Copied on purpose: take() changes the list it is given, and the table is const.
    for (auto c : refused) {
        auto result = LaunchArguments::take(c.words);
        ASSERT_TRUE(result.isError());
        EXPECT_EQ(result.error().message, c.error);
    }
    std::vector<std::string> help = { "--help" };
    EXPECT_TRUE(LaunchArguments::take(help).value().help);
}

TEST(LaunchArguments, platformSettingsTakeTheRootTheDeviceTheLocationAndTheClock)
{
    kit::testing::UiPlatformReset platform;
    auto root = platform.root / "elsewhere";
    std::vector<std::string> words = { "--root", root.string(), "--device", "phone35", "--location", "39.92,116.44",
        "--frozen-clock", "1767225600.5" };
    LaunchArguments::take(words).value().applyPlatformSettings();
    auto& clock = kit::Clock::current();
    double running = clock.monotonic();
    // Waits until the monotonic time has moved, so the next check compares the date at a later
    // moment. If timers were frozen too, this loop would not end.
    while (clock.monotonic() == running) { }
    EXPECT_EQ(clock.wall(), 1767225600.5); // The date stands still while timers go on.
    // The clock is shared by the whole process, so the system's is put back for later tests, as
    // the location service is reset at the end.
    kit::Clock::installSystemClock();
    EXPECT_EQ(kit::Paths::root(), root);
    EXPECT_EQ(kit::ui::Device::currentDevice().configuration().screenSize, (kit::ui::Size { 320, 480 }));
    auto fix = kit::services::LocationService::shared().lastFix();
    ASSERT_TRUE(fix.has_value());
    EXPECT_EQ(fix->coordinate, (kit::services::Coordinate { 39.92, 116.44 }));
    EXPECT_NE(LaunchArguments::usage().find("--location LAT,LNG"), std::string::npos);
    kit::services::LocationService::reset();
}

TEST_F(PushAndURLTest, launchingPushFromTheCommandLineWaitsForSignIn)
{
    launchWith(arguments({ "--push", R"({"aps":{"alert":"Hi","badge":3},"zm":{"go":6,"link":"2001","id":"p9"}})" }));
    EXPECT_EQ(application().applicationIconBadgeNumber(), 3);
    // The type tells how the push arrived: 2 when it launched the application, 1 when it came in
    // while active, and 3 when it was opened from the inactive state.
    EXPECT_EQ(pushReports(), std::vector<std::string> { "pushId=p9&type=2" });
    auto login = frame.presented();
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->request.screen, "LoginViewController");
    LaunchedFrame::signIn(2001);
    auto profile = frame.presented();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->request.screen, "UserInfoViewController");
    EXPECT_EQ(profile->request.memberId, 2001u);
    EXPECT_EQ(profile->request.comeFrom, 10u);
}

TEST_F(PushAndURLTest, launchingPushWithoutBadgeOrJumpOpensTheMessagesTabAfterSignIn)
{
    launchWith(arguments({ "--push", R"({"aps":{"alert":"Hi"}})" }));
    // A push without a badge counts as 1, whereas an explicit badge of 0, as in the next test,
    // stays 0.
    EXPECT_EQ(application().applicationIconBadgeNumber(), 1);
    LaunchedFrame::signIn(2001);
    EXPECT_EQ(frame.selectedTab(), 1);
}

TEST_F(PushAndURLTest, launchingPushForSearchOpensItForAVisitor)
{
    launchWith(arguments({ "--push", R"({"aps":{"badge":0},"zm":{"go":2}})" }));
    EXPECT_EQ(application().applicationIconBadgeNumber(), 0);
    EXPECT_EQ(frame.presented(), nullptr);
    EXPECT_EQ(frame.selectedTab(), 2);
}

TEST_F(PushAndURLTest, openedURLFromTheCommandLine)
{
    // `model` carries a jump code, not a tab index, which is why 5 ends on tab 3.
    launchWith(arguments({ "--open-url", "zelmora://open?model=5" }));
    ASSERT_NE(frame.presented(), nullptr); // A visitor signs in first...
    LaunchedFrame::signIn(2001);
    EXPECT_EQ(frame.selectedTab(), 3); // ...then lands on the square.
}

TEST_F(PushAndURLTest, openedURLsForAMember)
{
    frame.launch();
    LaunchedFrame::signIn(2001);
    std::vector<kit::Value> handedOn;
    auto token = kit::NotificationCenter::defaultCenter().addObserver(Notification_HandleOpenUrl,
        [&handedOn](const kit::Notification& note) { handedOn.push_back(note.userInfo); });

    EXPECT_TRUE(application().handleIncomingURL("zelmora://open?model=6&link=2001", "com.other.app"));
    LaunchedFrame::settle();
    ASSERT_NE(frame.presented(), nullptr);
    EXPECT_EQ(frame.presented()->request.memberId, 2001u);

    // Closes the profile first, so that the later check for no presented screen can notice a jump
    // that should not have happened.
    frame.delegate->gotoView(-1, std::nullopt);
    LaunchedFrame::settle();
    EXPECT_TRUE(application().handleIncomingURL("zelmora://open"));
    // True means that the URL was accepted, not that it jumped. With expires_in or remind_in
    // present the model is ignored; otherwise these two would open a profile and switch to tab 4.
    EXPECT_TRUE(application().handleIncomingURL("zelmora://open?model=6&link=7&expires_in=9"));
    EXPECT_TRUE(frame.delegate->handleOpenURL(application(), "zelmora://open?remind_in=1&model=4"));
    LaunchedFrame::settle();
    EXPECT_EQ(frame.presented(), nullptr);
    EXPECT_EQ(frame.selectedTab(), 0);

    EXPECT_TRUE(application().handleIncomingURL("zelmora://open?link=x"));
    EXPECT_EQ(frame.selectedTab(), 0);
    EXPECT_TRUE(application().handleIncomingURL("wb99://response?access_token=abc"));
    EXPECT_EQ(handedOn, std::vector<kit::Value> { (kit::Value { { "url", "wb99://response?access_token=abc" } }) });
}

TEST_F(PushAndURLTest, pushesWhileRunning)
{
    frame.launch();
    LaunchedFrame::signIn(2001);
    auto bar = ShareWindowStatusBar::create();
    frame.delegate->setShareWindowStatusBar(bar);
    // Both settings have to be on before the push arrives, because the checks expect a sound
    // followed by a vibration.
    kit::UserDefaults::standard().setBool("PushSoundActivate", true);
    kit::UserDefaults::standard().setBool("PushShakeActivate", true);

    application().receiveRemoteNotification({ { "aps", { { "alert", "New mail" }, { "badge", 5 } } }, { "zm", { { "go", 6 }, { "link", "9" } } } });
    LaunchedFrame::settle();
    EXPECT_EQ(frame.presented(), nullptr); // Active: no jump.
    // A push without an id is still reported, with the value left empty.
    EXPECT_EQ(pushReports(), std::vector<std::string> { "pushId=&type=1" });
    // The payload's badge of 5 is not taken over while the application is active; the message goes
    // to the status bar window instead.
    EXPECT_EQ(application().applicationIconBadgeNumber(), 0);
    EXPECT_TRUE(kit::testing::UiDriver(bar).findByText("New mail"));
    EXPECT_EQ(kit::ui::SystemSound::playedSounds(), (std::vector<unsigned> { 1000, kit::ui::SystemSoundIdVibrate }));

    application().resignActive();
    application().receiveRemoteNotification({ { "aps", { { "alert", "Opened" } } } });
    LaunchedFrame::settle();
    EXPECT_EQ(frame.selectedTab(), 1); // Without `zm`: the messages tab.
    EXPECT_EQ(pushReports().back(), "pushId=&type=3");
}

TEST_F(PushAndURLTest, deviceTokenIsKeptAsItsTextAndRecalledWhenRegistrationFails)
{
    frame.launch();
    // The token's text is lower-case hex in groups of four bytes with a space between them, and a
    // zero byte keeps both digits: 00 11 22 33 becomes 00112233.
    application().completeRemoteNotificationRegistration({ 0xde, 0xad, 0xbe, 0xef, 0x00, 0x11, 0x22, 0x33 });
    EXPECT_EQ(device().deviceToken, "deadbeef 00112233");
    EXPECT_EQ(kit::UserDefaults::standard().stringForKey("PushToken"), "deadbeef 00112233");
    // Clears only the copy in memory. The one in the user defaults remains, and a failed
    // registration must bring it back from there.
    device().deviceToken.clear();
    application().failRemoteNotificationRegistration("no network");
    EXPECT_EQ(device().deviceToken, "deadbeef 00112233");
}

TEST_F(PushAndURLTest, statusBarNoticeFadesAfterTwoSeconds)
{
    auto bar = ShareWindowStatusBar::create();
    EXPECT_TRUE(bar->isHidden());
    // An empty message must not bring up the window.
    bar->showStatusWithMessage("");
    EXPECT_TRUE(bar->isHidden());
    bar->showStatusWithMessage("Amy is online");
    EXPECT_FALSE(bar->isHidden());
    kit::testing::UiDriver driver(bar);
    auto label = driver.findByText("Amy is online");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->alpha(), 1);
    kit::RunLoop::main().advance(1.5);
    bar->showStatusWithMessage("Bo is online"); // A new notice gets its own two seconds.
    // By now 3.4 seconds have passed since the first notice, so its timer would have hidden the
    // second one had it not been replaced. Another 0.2 makes 2.1 seconds since the second, just
    // past its end.
    kit::RunLoop::main().advance(1.9);
    EXPECT_TRUE(driver.findByText("Bo is online"));
    EXPECT_EQ(label->alpha(), 1);
    kit::RunLoop::main().advance(0.2);
    EXPECT_EQ(label->alpha(), 0);
    EXPECT_FALSE(driver.findByText("Bo is online"));
    EXPECT_FALSE(bar->isHidden()); // The window stays.
    bar->showActionBtnWithMessage("Open");
    EXPECT_TRUE(driver.findByText("Open"));
    bar->hideActionBtn();
    EXPECT_FALSE(driver.findByText("Open"));
    // Unlike the fade, which only makes the text transparent, this hides the window itself.
    bar->hideStatus();
    EXPECT_TRUE(bar->isHidden());
}
