/*
 * Checks the status bar strip in two roles: a clock drawn in the application's style, and a target
 * whose tap scrolls a list to its top. The tests reach the strip through the application's status
 * bar window, read the texts from its drawing commands, and click with simulated pointer touches.
 * The process time zone is set to UTC and time is moved through the main run loop, so the expected
 * clock texts do not depend on the machine.
 */
#include "kit/ui/StatusBar.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/TimeZone.h"
#include "kit/testing/UiDriver.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/DrawingContext.h"
#include "kit/ui/PointerTouches.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

using namespace kit::ui;

namespace {

struct StatusBarTest : ::testing::Test {
    // Declared first, so it is constructed before the window and destroyed after it.
    kit::testing::UiPlatformReset platform;
    std::shared_ptr<Window> window = Window::create(Screen::mainScreen().bounds());
    PointerTouches pointer;

    StatusBarTest() { EXPECT_TRUE(kit::TimeZone::setProcessZone("UTC")); }
    // The zone holds for the whole process, so it must be put back or later tests would run in
    // UTC.
    ~StatusBarTest() override { kit::TimeZone::resetProcessZone(); }

    void SetUp() override { window->makeKeyAndVisible(); }

    // Gives null when there is no status window, when that window is empty, or when its first
    // subview is of another type.
    std::shared_ptr<StatusBar> strip() const
    {
        auto statusWindow = Application::sharedApplication().statusBarWindow();
        if (!statusWindow || statusWindow->subviews().empty())
            return nullptr;
        return std::dynamic_pointer_cast<StatusBar>(statusWindow->subviews().front());
    }
    std::vector<std::string> drawnTexts()
    {
        // Draws into a context of its own and reads the recorded commands, whether or not the
        // strip was due for a redraw. The strip must exist. A colour other than white is reported
        // as black.
        DrawingContext context(strip()->bounds());
        strip()->draw(context);
        std::vector<std::string> texts;
        for (const auto& command : context.commands()) {
            if (auto text = std::get_if<draw::DrawText>(&command))
                texts.push_back(text->text + (text->color == Color::whiteColor() ? " in white" : " in black"));
        }
        return texts;
    }
    void click(Point point)
    {
        pointer.press(point, false);
        pointer.release();
    }
    std::shared_ptr<ScrollView> list(Rect frame, double scrolledTo)
    {
        auto scroll = ScrollView::create(frame);
        scroll->setContentSize({ frame.width(), 2000 });
        scroll->setContentOffset({ 0, scrolledTo });
        // Added last, so each new list lies in front of the earlier ones.
        window->addSubview(scroll);
        return scroll;
    }
};

} // namespace

TEST_F(StatusBarTest, aStripInItsOwnWindowShowsTheTimeInTheApplicationsStyle)
{
    auto statusWindow = Application::sharedApplication().statusBarWindow();
    // These two assertions end the test early, since the lines below dereference both pointers.
    ASSERT_NE(statusWindow, nullptr);
    ASSERT_NE(strip(), nullptr);
    EXPECT_FALSE(statusWindow->isHidden());
    EXPECT_EQ(statusWindow->windowLevel(), WindowLevelStatusBar);
    EXPECT_EQ(statusWindow->frame(), (Rect { 0, 0, 320, 20 }));
    EXPECT_EQ(Application::sharedApplication().keyWindow(), window) << "the strip never becomes key";
    EXPECT_TRUE(strip()->backgroundColor().isClear()) << "screens show through around its ink on version 7";
    EXPECT_EQ(drawnTexts(), (std::vector<std::string> { "12:00 AM in black" }));

    Application::sharedApplication().setStatusBarStyle(StatusBarStyle::LightContent);
    EXPECT_EQ(drawnTexts(), (std::vector<std::string> { "12:00 AM in white" }));
    strip()->displayIfNeeded();
    // 59 seconds stay within the first minute, and one more completes it. The strip's own list is
    // read here, because the fixture's helper would draw anew and so hide a missed redraw.
    kit::RunLoop::main().advance(59);
    strip()->displayIfNeeded();
    EXPECT_EQ(strip()->drawnTexts(), (std::vector<std::string> { "12:00 AM" }));
    kit::RunLoop::main().advance(1);
    strip()->displayIfNeeded();
    EXPECT_EQ(strip()->drawnTexts(), (std::vector<std::string> { "12:01 AM" })) << "drawn again as the minute turns";

    Application::sharedApplication().setStatusBarHidden(true);
    EXPECT_TRUE(statusWindow->isHidden());
    Application::sharedApplication().setStatusBarHidden(false);
    EXPECT_FALSE(statusWindow->isHidden());
}

TEST_F(StatusBarTest, aTapScrollsTheFrontmostScrolledListUpAndReachesNothingUnderTheStrip)
{
    auto behind = list({ 0, 0, 320, 568 }, 700);
    auto front = list({ 0, 100, 320, 300 }, 400);
    auto atTop = list({ 0, 150, 320, 100 }, 0);      // In front, but has nowhere to go.
    auto button = Button::create({ 0, 0, 320, 20 }); // Under the strip, as a row scrolled up is.
    int presses = 0;
    button->addTarget(ControlEvent::TouchUpInside, [&] { ++presses; });
    window->addSubview(button);

    // The point lies in the button and in the list behind, but above the front list, which starts
    // at 100. The front list scrolls all the same, so stacking decides and not what is under the
    // finger.
    click({ 160, 10 });
    EXPECT_EQ(presses, 0) << "the strip takes the tap";
    EXPECT_EQ(front->contentOffset().y, 0);
    EXPECT_EQ(behind->contentOffset().y, 700);
    EXPECT_FALSE(kit::testing::UiDriver().tap(button)) << "... and the driver's fingers cannot reach under it either";

    // With the front list opted out and scrolled down again, the tap passes over it and over the
    // list already at its top, and reaches the one behind.
    front->setScrollsToTop(false);
    front->setContentOffset({ 0, 400 });
    click({ 160, 10 });
    EXPECT_EQ(behind->contentOffset().y, 0);
    EXPECT_EQ(front->contentOffset().y, 400);
    EXPECT_EQ(atTop->contentOffset().y, 0);
}
