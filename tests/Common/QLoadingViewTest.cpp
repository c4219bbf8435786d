/*
 * Checks a shared loading notice: how it covers the window, lets touches through, swaps its
 * content and fades away. The fixture supplies an application delegate with a visible window, and
 * the tests move the main run loop by hand, so timers and fades run without real waiting. What is
 * on screen is found by searching the view tree. Since one instance serves every notice, several
 * tests show a second notice over the first to see what carries over.
 */
#include "Common/QLoadingView.h"

#include "kit/foundation/RunLoop.h"
#include "kit/media/Image.h"
#include "kit/testing/UiDriver.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/Application.h"
#include "kit/ui/ApplicationDelegate.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

using namespace zelmora;

namespace {

class WindowDelegate : public kit::ui::ApplicationDelegate {
public:
    std::shared_ptr<kit::ui::Window> window() const override { return m_window; }
    std::shared_ptr<kit::ui::Window> m_window = kit::ui::Window::create(kit::ui::Screen::mainScreen().bounds());
};

struct QLoadingViewTest : ::testing::Test {
    // Declared first, so the platform is reset before the window below is created and torn down
    // after it. The delegate must likewise precede the window, which is taken from it.
    kit::testing::UiPlatformReset platform;
    std::shared_ptr<WindowDelegate> delegate = std::make_shared<WindowDelegate>();
    std::shared_ptr<kit::ui::Window> window = delegate->window();

    QLoadingViewTest()
    {
        // The shared notice would outlive a test, so it is dropped both before and after;
        // otherwise its superview and content could leak into the next one.
        QLoadingView::resetSharedInstance();
        kit::ui::Application::sharedApplication().setDelegate(delegate);
        window->makeKeyAndVisible();
    }
    ~QLoadingViewTest() override { QLoadingView::resetSharedInstance(); }

    static std::shared_ptr<QLoadingView> notice() { return QLoadingView::shareInstance(); }
    bool shown() const { return notice()->superview() == window; }
    void advance(double seconds) { kit::RunLoop::main().advance(seconds); }

    bool spinning() const { return ui.isSpinning(); }
    // The dimmed cover over the whole window, when one shows.
    std::shared_ptr<kit::ui::View> cover() const
    {
        // Matches a view inside the notice with a visible background whose rectangle, once
        // converted, equals the window's bounds. A small board in the middle does not qualify.
        return ui.find([this](const kit::ui::View& view) {
            return view.isDescendantOfView(notice().get()) && view.backgroundColor().alpha > 0
                && view.convertRectToView(view.bounds(), nullptr) == window->bounds();
        });
    }
    std::shared_ptr<kit::ui::View> pictureShowing(const std::shared_ptr<kit::ui::Image>& picture) const
    {
        // Compares the image pointer, not its pixels, so it finds only the very picture passed in.
        return ui.find([&picture](const kit::ui::View& view) {
            auto imageView = dynamic_cast<const kit::ui::ImageView*>(&view);
            return imageView && imageView->image() == picture;
        });
    }

    kit::testing::UiDriver ui;
};

} // namespace

TEST_F(QLoadingViewTest, theDefaultNoticeDimsTheWholeWindowUntilHidden)
{
    QLoadingView::showDefaultLoadingView();
    ASSERT_TRUE(shown());
    EXPECT_EQ(notice()->frame(), window->bounds());
    auto dim = cover();
    ASSERT_TRUE(dim);
    EXPECT_EQ(dim->backgroundColor(), kit::ui::Color::black().withAlphaComponent(0.2));
    EXPECT_TRUE(spinning());
    EXPECT_TRUE(ui.findByText("Loading..."));
    EXPECT_EQ(window->hitTest({ 5, 5 }, nullptr), dim); // Takes every touch.
    // No time limit applies here: a minute later the notice is still up.
    advance(60);
    EXPECT_TRUE(shown());

    QLoadingView::hideWithAnimated(true);
    advance(1.0); // The fade takes a second.
    EXPECT_FALSE(shown());
    QLoadingView::hideWithAnimated(true); // Nothing shown: nothing happens.
    QLoadingView::hideWithAnimated(false);
    EXPECT_EQ(notice()->superview(), nullptr);
}

TEST_F(QLoadingViewTest, aPlainNoticeKeepsOnlyItsBoardAndLetsOtherTouchesThrough)
{
    auto picture = std::make_shared<kit::ui::Image>(40, 40, 1);
    QLoadingView::showImage(picture, "Posted", false);
    ASSERT_TRUE(shown());
    EXPECT_FALSE(cover());
    // The board is the image view directly under the notice; the picture itself is told apart by
    // its pointer.
    auto board = ui.find([](const kit::ui::View& view) {
        return view.superview() == notice() && dynamic_cast<const kit::ui::ImageView*>(&view);
    });
    ASSERT_TRUE(board);
    EXPECT_EQ(notice()->bounds().size, board->bounds().size);
    EXPECT_EQ(notice()->center(), window->bounds().center());
    EXPECT_TRUE(pictureShowing(picture));
    EXPECT_TRUE(ui.findByText("Posted"));
    EXPECT_FALSE(spinning());
    // The notice has shrunk to its centred board, so a touch near the corner reaches the window
    // behind it.
    EXPECT_EQ(window->hitTest({ 5, 5 }, nullptr), window);

    // Reuses the same shared view, so the size must grow back, the old picture must go and the
    // spinner must return.
    QLoadingView::showInView(window, nullptr, "Again", false, true, false); // Modal again: full size.
    EXPECT_EQ(notice()->frame(), window->bounds());
    EXPECT_TRUE(cover());
    EXPECT_FALSE(pictureShowing(picture));
    EXPECT_TRUE(spinning());
}

TEST_F(QLoadingViewTest, anEarlierAutoHideStillFadesALaterNotice)
{
    QLoadingView::showImage(nullptr, "Sent", true);
    advance(1);
    // Shown one second into the first notice's two, and without hiding itself; the running timer
    // still applies to it.
    QLoadingView::showImage(nullptr, "Sent again", false);
    advance(1); // The first notice's two seconds are up: the fade starts.
    EXPECT_TRUE(shown());
    // Alpha reads 0 as soon as the fade begins, while the view stays attached until the fade ends.
    // Being shown and having an alpha of 0 therefore hold together here.
    EXPECT_EQ(notice()->alpha(), 0);
    advance(1.0); // The fade takes a second.
    EXPECT_FALSE(shown());
}
