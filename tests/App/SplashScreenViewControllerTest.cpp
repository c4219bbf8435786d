/*
 * Takes the splash controller through its life on a simulated clock: created, view loaded,
 * appeared, pictures animated, then zoomed and faded, and at last state 3 reported to the owner.
 * What it shows comes from two places on disk, the description stored by SplashInfo and the image
 * cache, so the tests fill both before they create a splash. setNow picks the date checked against
 * the stored window, and advance moves time on to the next stage.
 */
#include "App/SplashInfo.h"
#include "App/SplashScreenViewController.h"
#include "Connect/ImageCache.h"
#include "tests/App/AssistTestSupport.h"

#include "kit/foundation/FileManager.h"
#include "kit/net/Url.h"
#include "kit/testing/UiDriver.h"
#include "kit/ui/BasicAnimation.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Layer.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"

namespace zelmora::testing {
namespace {

// Keeps every report in order, so a test can tell one report from two and a late one from none.
struct RecordingOwner final : SplashScreenOwner {
    void applicationChangedState(int state) override { states.push_back(state); }
    std::vector<int> states;
};

class SplashScreenTest : public AssistTest {
protected:
    // 2 March lies inside the 1 to 3 March window used below; a test that needs a closed window
    // moves the clock itself.
    SplashScreenTest() { setNow(2026, 3, 2, 9); }

    // Path and name come from ImageCache, so the file lies where the splash will look. `red` comes
    // back as channel 0 of a pixel and identifies the picture.
    static void cacheImage(const std::string& url, std::uint8_t red)
    {
        auto file = ImageCache::directory() / ImageCache::fileNameForUrl(*kit::Url::parse(url));
        ASSERT_FALSE(kit::FileManager::writeFileAtomically(file, pngBytes(red)).isError());
    }

    // `extra` must be an object, since keys are added to it. The description goes to the folder of
    // the member current at this call, so signIn has to come first when a member's splash is
    // meant.
    static void storeSplash(kit::Value extra, std::vector<std::string> urls)
    {
        extra["retcode"] = 1;
        extra["images"] = urls;
        ASSERT_FALSE(SplashInfo::write(extra).isError());
    }

    // The splash as the application delegate shows it: its view on the window, then appeared.
    std::shared_ptr<SplashScreenViewController> showSplash()
    {
        auto splash = SplashScreenViewController::create(owner);
        window->addSubview(splash->view());
        // No parent controller is there to send this, so it is called by hand. The stage times in
        // the tests are counted from here.
        splash->viewDidAppear(false);
        return splash;
    }

    // The splash's picture.
    static std::shared_ptr<kit::ui::ImageView> picture(SplashScreenViewController& splash)
    {
        // Asking for the view loads it, so a call before viewDidAppear sees the picture as loading
        // left it.
        return kit::testing::UiDriver(splash.view()).findByType<kit::ui::ImageView>();
    }

    std::shared_ptr<RecordingOwner> owner = std::make_shared<RecordingOwner>();
    std::shared_ptr<kit::ui::Window> window = kit::ui::Window::create(kit::ui::Screen::mainScreen().bounds());
};

TEST_F(SplashScreenTest, showsOnlyCachedImagesInsideItsDateWindow)
{
    cacheImage("http://cdn.example/s2.png", 22);
    storeSplash({ { "begin", "2026-03-01" }, { "end", "2026-03-03" } },
        { "http://cdn.example/s1.png", "http://cdn.example/s2.png", "http://cdn.example/s3.png" });

    auto splash = SplashScreenViewController::create(owner);
    EXPECT_TRUE(splash->isNeedSplash());
    EXPECT_EQ(splash->view()->frame(), kit::ui::Screen::mainScreen().bounds());
    ASSERT_TRUE(picture(*splash) && picture(*splash)->image());
    EXPECT_EQ(picture(*splash)->image()->pixelAt(0, 0)[0], 22); // The one cached image of the three.

    // The first moment outside the window, because the end day itself is excluded.
    setNow(2026, 3, 3, 0, 0);
    auto closed = SplashScreenViewController::create(owner);
    EXPECT_FALSE(closed->isNeedSplash());
    closed->view(); // Nothing to show: the splash ends as soon as its view loads, and says so once.
    closed->viewDidAppear(false);
    EXPECT_EQ(owner->states, std::vector<int> { 3 });
}

TEST_F(SplashScreenTest, animatesForItsDurationAtMostFiveSecondsThenZoomsAndFades)
{
    struct Case {
        kit::Value duration; // Null: none stored.
        double seconds;
    };
    // 8 is cut to 5, a missing duration becomes 0.2, and 1.5 is used as it is.
    const Case cases[] = { { 8, 5.0 }, { kit::Value(), 0.2 }, { 1.5, 1.5 } };
    cacheImage("http://cdn.example/a.png", 10);
    for (const auto& c : cases) {
        SCOPED_TRACE(kit::toJsonText(c.duration));
        // The owner is shared by the turns of the loop; without this the second case would find
        // two reports.
        owner->states.clear();
        kit::Value extra = kit::Value::object();
        // The key is left out rather than stored as null, because SplashInfo::write refuses a
        // description that holds a null.
        if (!c.duration.is_null())
            extra["duration"] = c.duration;
        storeSplash(extra, { "http://cdn.example/a.png" });

        auto splash = showSplash();
        auto& layer = splash->view()->layer();
        EXPECT_DOUBLE_EQ(picture(*splash)->animationDuration(), c.seconds);
        EXPECT_TRUE(picture(*splash)->isAnimating());
        // Stops just short of the end to show that the zoom has not begun early: for 5 seconds
        // this is 4.99, and the next step lands on 5.
        advance(c.seconds - 0.01);
        EXPECT_TRUE(layer.animationKeys().empty());
        advance(0.01);
        EXPECT_EQ(layer.animationKeys(), (std::vector<std::string> { "pulseAnimation", "opacityAnimation" }));
        auto pulse = std::dynamic_pointer_cast<kit::ui::BasicAnimation>(layer.animationForKey("pulseAnimation"));
        ASSERT_TRUE(pulse);
        EXPECT_EQ(std::get<kit::ui::AffineTransform>(pulse->toValue()), kit::ui::AffineTransform::makeScale(1.5, 1.5));
        // The layer already holds its final opacity when the fade starts. The splash also stops
        // being needed at this point, while the owner hears nothing for another half second.
        EXPECT_DOUBLE_EQ(layer.opacity(), 0.1);
        EXPECT_FALSE(splash->isNeedSplash());
        EXPECT_TRUE(owner->states.empty());
        // The fade takes 0.5 seconds, so the three cases report after 5.5, 0.7 and 2 seconds.
        advance(0.5);
        EXPECT_EQ(owner->states, std::vector<int> { 3 });
    }
}

TEST_F(SplashScreenTest, severalImagesPlayWithoutAStillImageBehindThem)
{
    cacheImage("http://cdn.example/a.png", 10);
    cacheImage("http://cdn.example/b.png", 20);
    storeSplash({ { "duration", 2 } }, { "http://cdn.example/a.png", "http://cdn.example/b.png" });
    auto splash = SplashScreenViewController::create(owner);
    splash->view();
    auto shown = picture(*splash);
    ASSERT_TRUE(shown && shown->image());
    EXPECT_EQ(shown->image()->pixelAt(0, 0)[0], 10); // Loading shows the first one.
    splash->viewDidAppear(false);
    // The still picture is taken away once the sequence plays; otherwise the first image would
    // stay behind the others.
    EXPECT_FALSE(shown->image());
    ASSERT_EQ(shown->animationImages().size(), 2u);
    EXPECT_EQ(shown->animationImages()[1]->pixelAt(0, 0)[0], 20);
    // One pass over the images fills the stored duration, after which the closing zoom takes over.
    EXPECT_EQ(shown->animationRepeatCount(), 1);
}

TEST_F(SplashScreenTest, withoutAnOwnerTheSplashRemovesItselfAndAReleasedSplashNeverFires)
{
    cacheImage("http://cdn.example/a.png", 10);
    storeSplash(kit::Value::object(), { "http://cdn.example/a.png" });
    auto orphan = SplashScreenViewController::create();
    window->addSubview(orphan->view());
    orphan->viewDidAppear(false);
    // 0.2 seconds of default animation plus 0.5 of fading. With no owner to take the view down,
    // the splash has to leave the window itself.
    advance(0.7);
    EXPECT_FALSE(orphan->view()->superview());

    auto released = showSplash();
    // Drops the test's reference while the window still holds the view. A pending timer that kept
    // the controller alive would report to the owner within the second that follows, well past the
    // 0.7 it needs.
    released.reset();
    advance(1);
    EXPECT_TRUE(owner->states.empty());
}

TEST_F(SplashScreenTest, readsTheInformationOfTheMemberCurrentAtLaunch)
{
    cacheImage("http://cdn.example/a.png", 10);
    // Signing in first puts the description into member 5's folder, which the visitor's launch
    // below must not find.
    signIn(5);
    storeSplash(kit::Value::object(), { "http://cdn.example/a.png" });
    signOut(); // Before automatic sign-in has completed the visitor's folder is read.
    EXPECT_FALSE(SplashScreenViewController::create(owner)->isNeedSplash());
    signIn(5);
    EXPECT_TRUE(SplashScreenViewController::create(owner)->isNeedSplash());
}

} // namespace
} // namespace zelmora::testing
