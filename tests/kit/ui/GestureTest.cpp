/*
 * Checks which gesture recognisers fire for a stroke, in what states, and what the view beneath
 * still hears. Touches enter through one dispatcher at root; recognisers made with note() write
 * their name and state to fired, while the photo logs the touches that reach it. Taps and presses
 * depend on time, which moves only when a test advances the run loop, so a test can stop just
 * before or at a limit.
 */
#include "kit/foundation/RunLoop.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/Button.h"
#include "kit/ui/LongPressGestureRecognizer.h"
#include "kit/ui/PinchGestureRecognizer.h"
#include "kit/ui/SwipeGestureRecognizer.h"
#include "kit/ui/TapGestureRecognizer.h"
#include "kit/ui/TouchDispatcher.h"

#include <gtest/gtest.h>

using namespace kit::ui;

namespace {

// Logs the touches a view receives, to show when a recogniser takes them away. Its touches are
// strings and not the fixture's dispatcher of the same name.
class TouchLog : public View {
public:
    using View::View;
    std::vector<std::string> touches;
    void touchesBegan(const TouchSet&, const Event*) override { touches.push_back("began"); }
    void touchesEnded(const TouchSet&, const Event*) override { touches.push_back("ended"); }
    void touchesCancelled(const TouchSet&, const Event*) override { touches.push_back("cancelled"); }
};

struct GestureTest : ::testing::Test {
    kit::testing::UiPlatformReset platform;
    std::shared_ptr<View> root = View::create({ 0, 0, 320, 480 });
    std::shared_ptr<TouchLog> photo = std::make_shared<TouchLog>(Rect { 0, 0, 320, 300 });
    TouchDispatcher touches { root };
    std::vector<std::string> fired;

    void SetUp() override { root->addSubview(photo); }
    GestureRecognizer::Action note(const char* name)
    {
        // The action keeps the pointer to name and not a copy, so pass a literal. The state's
        // number picks the word, so the table must stay in the order of the recogniser's states.
        return [this, name](GestureRecognizer& recognizer) {
            static const char* states[] = { "possible", "began", "changed", "ended", "cancelled", "failed" };
            fired.push_back(std::string(name) + " " + states[int(recognizer.state())]);
        };
    }
    void tap(Point point)
    {
        touches.touchesBegan({ point });
        touches.touchesEnded();
    }
    void advance(double seconds) { kit::RunLoop::main().advance(seconds); }
};

} // namespace

TEST_F(GestureTest, singleTapWaitsForTheDoubleTapToFail)
{
    auto single = TapGestureRecognizer::create(note("single"));
    auto twice = TapGestureRecognizer::create(note("double"));
    twice->setNumberOfTapsRequired(2);
    single->requireGestureRecognizerToFail(twice);
    photo->addGestureRecognizer(single);
    photo->addGestureRecognizer(twice);

    tap({ 100, 100 });
    // One tap is enough for the single recogniser, but it has to hold back until the double can no
    // longer succeed, which is once tapInterval has gone by.
    EXPECT_TRUE(fired.empty());
    advance(TapGestureRecognizer::tapInterval);
    EXPECT_EQ(fired, (std::vector<std::string> { "single ended" }));
    EXPECT_EQ(photo->touches, (std::vector<std::string> { "began", "ended" }));

    fired.clear();
    tap({ 100, 100 });
    advance(0.1);
    tap({ 102, 101 });
    advance(1);
    // The second tap lands 0.1 seconds later and 2 points away, near enough to pair. The second of
    // waiting before this check shows that no single tap follows late.
    EXPECT_EQ(fired, (std::vector<std::string> { "double ended" }));
    EXPECT_EQ(photo->touches.back(), "cancelled"); // The recognised second tap takes the view's touches.
}

TEST_F(GestureTest, controlsKeepTheirTapsFromRecognisersAbove)
{
    auto dismissKeyboard = TapGestureRecognizer::create(note("background"));
    root->addGestureRecognizer(dismissKeyboard);
    auto button = Button::create({ 10, 400, 100, 40 });
    bool pressed = false;
    button->addTarget(ControlEvent::TouchUpInside, [&] { pressed = true; });
    root->addSubview(button);

    tap({ 50, 420 });
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(fired.empty());
    // This point is right of the button, which ends at x = 110, and below the photo, which ends at
    // y = 300, so root itself is touched and its recogniser fires.
    tap({ 200, 420 });
    EXPECT_EQ(fired, (std::vector<std::string> { "background ended" }));
}

TEST_F(GestureTest, longPressFollowsTheClock)
{
    photo->addGestureRecognizer(LongPressGestureRecognizer::create(note("press")));
    touches.touchesBegan({ Point { 100, 100 } });
    advance(0.4);
    touches.touchesEnded();
    // Waits well past the press time, to show that the lift ended the wait and nothing fires
    // afterwards.
    advance(1);
    EXPECT_TRUE(fired.empty()); // Let go too early.

    touches.touchesBegan({ Point { 100, 100 } });
    advance(0.5);
    EXPECT_EQ(fired, (std::vector<std::string> { "press began" }));
    touches.touchesMoved({ { 120, 100 } });
    touches.touchesEnded();
    EXPECT_EQ(fired, (std::vector<std::string> { "press began", "press changed", "press ended" }));

    // Two fingers whose middle stays put, as a pinch spreading about it: no long press.
    fired.clear();
    touches.touchesBegan({ Point { 80, 100 }, Point { 120, 100 } });
    // The middle is (80 + 120) / 2 = 100 before and (60 + 140) / 2 = 100 after, though each finger
    // moved 20 points; watching the middle alone would show no movement.
    touches.touchesMoved({ { 60, 100 }, { 140, 100 } });
    advance(1);
    touches.touchesEnded();
    EXPECT_TRUE(fired.empty());
}

TEST_F(GestureTest, swipesAndPinchesRecogniseTheirStrokes)
{
    photo->addGestureRecognizer(SwipeGestureRecognizer::create(SwipeDirection::Left, note("left")));
    touches.touchesBegan({ Point { 200, 100 } });
    // 70 points left against 10 down: a slight slant still counts as a swipe to the left.
    touches.touchesMoved({ { 130, 110 } });
    touches.touchesEnded();
    touches.touchesBegan({ Point { 100, 100 } });
    touches.touchesMoved({ { 170, 100 } }); // The wrong way.
    touches.touchesEnded();
    EXPECT_EQ(fired, (std::vector<std::string> { "left ended" }));

    fired.clear();
    auto pinch = PinchGestureRecognizer::create(note("pinch"));
    photo->addGestureRecognizer(pinch);
    touches.touchesBegan({ { 140, 150 }, { 180, 150 } });
    touches.touchesMoved({ { 120, 150 }, { 200, 150 } });
    // The fingers go from 40 to 80 points apart, so the scale is 80 / 40 = 2. That single move
    // begins the pinch, hence no "changed" before the end.
    EXPECT_DOUBLE_EQ(pinch->scale(), 2);
    touches.touchesEnded();
    EXPECT_EQ(fired, (std::vector<std::string> { "pinch began", "pinch ended" }));
}
