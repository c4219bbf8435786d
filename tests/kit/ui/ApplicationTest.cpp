/*
 * Drives the shared application object through launch, background, URL, memory and notification
 * calls and checks the traces they leave: delegate callbacks, recorded URLs, the image cache and
 * posted notifications. The delegate writes its callbacks into one list of strings, so a single
 * comparison covers both their content and their order. The platform fixture supplies the clock
 * and catches the exit status, which lets time limits and program exit be tested inside one
 * running process. The last test switches the device profile and reads screen and version again.
 */
#include "kit/ui/Application.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/RunLoop.h"
#include "kit/media/Image.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/ApplicationDelegate.h"
#include "kit/ui/Device.h"
#include "kit/ui/Pasteboard.h"
#include "kit/ui/Screen.h"
#include "kit/ui/SystemSound.h"

#include <gtest/gtest.h>

using namespace kit::ui;

namespace {

struct Delegate : ApplicationDelegate {
    std::vector<std::string> calls;
    bool didFinishLaunchingWithOptions(Application&, const kit::Value& options) override
    {
        calls.push_back("launch " + options.value("url", ""));
        return true;
    }
    void applicationDidBecomeActive(Application&) override { calls.push_back("active"); }
    void applicationWillResignActive(Application&) override { calls.push_back("resign"); }
    void applicationDidEnterBackground(Application&) override { calls.push_back("background"); }
    void applicationWillEnterForeground(Application&) override { calls.push_back("foreground"); }
    bool handleOpenURL(Application&, const std::string& url) override
    {
        calls.push_back("open " + url);
        return true;
    }
};

// Members are built in the order they are declared, so the platform reset is in place before the
// shared application is first asked for.
struct ApplicationTest : ::testing::Test {
    kit::testing::UiPlatformReset platform;
    Application& application = Application::sharedApplication();
};

} // namespace

TEST_F(ApplicationTest, passagesReachTheDelegateInOrder)
{
    auto delegate = std::make_shared<Delegate>();
    application.setDelegate(delegate);
    application.finishLaunching({ { "url", "zelmora://x" } });
    application.enterBackground();
    application.enterForeground();
    application.handleIncomingURL("zelmora://open?model=9");
    // Four calls give seven entries: launching adds "launch" and "active", leaving adds "resign"
    // and then "background", and returning adds "foreground" and then "active".
    EXPECT_EQ(delegate->calls, (std::vector<std::string> { "launch zelmora://x", "active", "resign", "background", "foreground",
                                   "active", "open zelmora://open?model=9" }));
    EXPECT_EQ(application.applicationState(), ApplicationState::Active);
}

TEST_F(ApplicationTest, aMemoryWarningEmptiesTheNamedImageCache)
{
    auto held = Image::imageNamed("image_avatar");
    // Guards the check after the warning: with an empty cache from the start, a size of 0 would
    // prove nothing.
    ASSERT_GT(Image::namedImageBytes(), 0u);
    application.receiveMemoryWarning();
    EXPECT_EQ(Image::namedImageBytes(), 0u);
    EXPECT_GT(held->pixelWidth(), 0); // What a view still shows stays.
    EXPECT_EQ(Image::imageNamed("image_avatar"), held); // Found again, not decoded into a second copy.
}

TEST_F(ApplicationTest, backgroundTasksExpireAndTheExitHookIsCaught)
{
    application.enterBackground();
    platform.clock->advance(100);
    // Advancing by 100 leaves 500, so the allowance starts at 600 and runs from the move to the
    // background.
    EXPECT_DOUBLE_EQ(application.backgroundTimeRemaining(), 500);
    // Declared before the handler, which captures it by reference. The handler runs later, when
    // the variable already holds the identifier it has to end.
    Application::BackgroundTaskIdentifier task = 0;
    bool expired = false;
    task = application.beginBackgroundTaskWithExpirationHandler([&] {
        expired = true;
        application.endBackgroundTask(task);
    });
    application.expireBackgroundTasks();
    EXPECT_TRUE(expired);
    EXPECT_EQ(application.backgroundTaskCount(), 0u);

    // The hook stores the status instead of ending the process, which is why the next line still
    // runs.
    application.exitApplication(3);
    EXPECT_EQ(platform.exitStatus, 3);
}

TEST_F(ApplicationTest, recordsWhatWouldLeaveTheMachine)
{
    EXPECT_TRUE(application.openURL("https://example.invalid/pay"));
    EXPECT_FALSE(application.openURL("weixin://share"));
    // A refused URL is recorded as well, so the count is 2 although only one call returned true.
    EXPECT_EQ(application.openedURLs().size(), 2u);
    application.registerForRemoteNotificationTypes(RemoteNotificationType::Badge | RemoteNotificationType::Alert);
    // Asking for types enables none of them; that happens when registration completes with a
    // token.
    EXPECT_EQ(application.enabledRemoteNotificationTypes(), RemoteNotificationType::None);
    application.completeRemoteNotificationRegistration({ 1, 2 });
    EXPECT_TRUE(hasAny(application.enabledRemoteNotificationTypes(), RemoteNotificationType::Alert));

    int indicatorChanges = 0;
    auto token = kit::NotificationCenter::defaultCenter().addObserver(ApplicationNetworkActivityIndicatorDidChangeNotification,
        [&](const kit::Notification&) { ++indicatorChanges; });
    // Three calls but two notifications: setting true a second time changes nothing and posts
    // nothing.
    application.setNetworkActivityIndicatorVisible(true);
    application.setNetworkActivityIndicatorVisible(true);
    application.setNetworkActivityIndicatorVisible(false);
    EXPECT_EQ(indicatorChanges, 2);

    SystemSound::playSystemSound(1000);
    SystemSound::playSystemSound(SystemSoundIdVibrate);
    EXPECT_EQ(SystemSound::vibrationCount(), 1);
    // The flag decides whether a missing pasteboard is created. With false, a known name finds the
    // board made here and an unknown name gives null.
    Pasteboard::pasteboardWithName("shared.id", true)->setString("abc");
    EXPECT_EQ(Pasteboard::pasteboardWithName("shared.id", false)->string(), "abc");
    EXPECT_EQ(Pasteboard::pasteboardWithName("other", false), nullptr);
}

TEST_F(ApplicationTest, deviceProfilesDecideScreenAndVersion)
{
    EXPECT_EQ(Screen::mainScreen().bounds(), (Rect { 0, 0, 320, 568 }));
    EXPECT_GT(foundationVersionNumber(), FoundationVersionNumber6_1);
    Device::configure(DeviceConfiguration::phone35Inch().onVersion6());
    EXPECT_EQ(Screen::mainScreen().bounds(), (Rect { 0, 0, 320, 480 }));
    EXPECT_EQ(Device::currentDevice().systemVersion(), "6.1");
    EXPECT_EQ(int(foundationVersionNumber()), 993);
    application.setStatusBarHidden(true);
    // With the status bar hidden the application frame is the whole screen, so it equals the
    // bounds checked above.
    EXPECT_EQ(Screen::mainScreen().applicationFrame(), (Rect { 0, 0, 320, 480 }));
}
