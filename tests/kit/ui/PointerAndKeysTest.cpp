/*
 * Simulated mouse and keyboard input is fed into live views, and the outcome is read back from
 * their state. Tests put views in the fixture's window, send pointer input by position through
 * PointerTouches or keys through the static functions of HardwareKeyboard, then check what the
 * views report. Keys carry no target: they go to the first responder, so an input must become that
 * before text can reach it. Within a test, later checks build on the state that earlier input
 * left.
 */
#include "kit/foundation/RunLoop.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/Button.h"
#include "kit/ui/HardwareKeyboard.h"
#include "kit/ui/MapView.h"
#include "kit/ui/PinchGestureRecognizer.h"
#include "kit/ui/PointerTouches.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextView.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kit::ui;
using Key = HardwareKeyboard::Key;

namespace {

// Members are built in the order written and destroyed in reverse, so the platform reset is in
// place before the window is made and outlives it.
struct PointerAndKeysTest : ::testing::Test {
    kit::testing::UiPlatformReset platform;
    std::shared_ptr<Window> window = Window::create({ 0, 0, 320, 568 });
    PointerTouches pointer;

    void SetUp() override { window->makeKeyAndVisible(); }
    void click(Point point)
    {
        // False presses without the modifier that would turn the drag into a pinch.
        pointer.press(point, false);
        pointer.release();
    }
};

struct Drags : ScrollViewDelegate {
    std::vector<std::string> calls;
    void scrollViewWillBeginDragging(ScrollView&) override { calls.push_back("willBeginDragging"); }
    void scrollViewDidEndDragging(ScrollView&, bool) override { calls.push_back("didEndDragging"); }
};

} // namespace

TEST_F(PointerAndKeysTest, aClickGoesToTheTopmostShownWindowThatTakesIt)
{
    auto button = Button::create({ 100, 100, 120, 44 });
    int presses = 0;
    button->addTarget(ControlEvent::TouchUpInside, [&] { ++presses; });
    window->addSubview(button);
    auto cover = Window::create({ 0, 0, 320, 568 });
    cover->setWindowLevel(WindowLevelAlert); // Made hidden, as windows are.

    click({ 160, 120 });
    EXPECT_EQ(presses, 1);
    // The cover has the window's size and no button, so at its higher level it takes the click at
    // (160, 120) and the count stays at 1.
    cover->setHidden(false);
    click({ 160, 120 });
    EXPECT_EQ(presses, 1) << "an alert's window covers the screen";
    cover->setUserInteractionEnabled(false);
    click({ 160, 120 });
    EXPECT_EQ(presses, 2) << "a window that takes no touches lets them through";
    // This point is outside the button, which spans 100 to 220 across and 100 to 144 down, so
    // letting the click through adds nothing.
    click({ 10, 10 });
    EXPECT_EQ(presses, 2);
}

TEST_F(PointerAndKeysTest, dragsWithTheModifierPinchAboutThePress)
{
    auto photo = View::create({ 0, 0, 320, 400 });
    auto pinch = PinchGestureRecognizer::create();
    double scale = 0;
    pinch->addTarget(
        [&](GestureRecognizer& recognizer) { scale = static_cast<PinchGestureRecognizer&>(recognizer).scale(); });
    photo->addGestureRecognizer(pinch);
    window->addSubview(photo);

    pointer.press({ 160, 200 }, true);
    kit::RunLoop::main().advance(0.05);
    pointer.move({ 210, 200 }); // The fingers, 50 points each side of the press, spread to 100.
    EXPECT_DOUBLE_EQ(scale, 2);
    // The scale is measured from the press, not from the last move: 25 points left of it leaves
    // each finger 25 away, and 25 / 50 is 0.5.
    pointer.move({ 135, 200 });
    EXPECT_DOUBLE_EQ(scale, 0.5);
    pointer.release();
}

TEST_F(PointerAndKeysTest, theWheelDragsTheContentUnderThePointerThenTheContentAroundIt)
{
    auto outer = ScrollView::create({ 0, 0, 320, 568 });
    outer->setContentSize({ 320, 1000 });
    auto inner = ScrollView::create({ 0, 100, 320, 200 });
    // Content 260 high in a view of 200 leaves 60 points to scroll, so the second turn of 40 is
    // cut short.
    inner->setContentSize({ 320, 260 });
    auto drags = std::make_shared<Drags>();
    inner->setDelegate(drags);
    outer->addSubview(inner);
    window->addSubview(outer);

    pointer.wheel({ 160, 150 }, { 0, 40 });
    EXPECT_EQ(inner->contentOffset(), (Point { 0, 40 }));
    // One turn of the wheel is a complete drag to the delegate, begun and ended before wheel()
    // returns.
    EXPECT_EQ(drags->calls, (std::vector<std::string> { "willBeginDragging", "didEndDragging" }));
    pointer.wheel({ 160, 150 }, { 0, 40 });
    EXPECT_EQ(inner->contentOffset(), (Point { 0, 60 })) << "no further than the end";
    pointer.wheel({ 160, 150 }, { 0, 40 });
    EXPECT_EQ(outer->contentOffset(), (Point { 0, 40 }));
    // With the outer view scrolled by 40, the inner one covers 60 to 260 of the window, so a
    // pointer at 450 is over the outer view alone. Going back 100 from 40 stops at 0.
    pointer.wheel({ 160, 450 }, { 0, -100 });
    EXPECT_EQ(outer->contentOffset(), (Point {}));
}

TEST_F(PointerAndKeysTest, theWheelZoomsTheMapAboutThePointer)
{
    auto map = MapView::create({ 0, 40, 320, 400 });
    map->setRegion({ { 30, 120 }, { 1, 2 } }, false);
    window->addSubview(map);
    // The map starts 40 points down the window, so its own (80, 60) is the (80, 100) where the
    // wheel turns.
    MapCoordinate pointed = map->convertPointToCoordinate({ 80, 60 });

    pointer.wheel({ 80, 100 }, { 0, -PointerTouches::wheelPerDoubling }); // Turned away from the person.
    EXPECT_DOUBLE_EQ(map->region().span.longitudeDelta, 1);
    MapCoordinate stayed = map->convertPointToCoordinate({ 80, 60 });
    EXPECT_NEAR(stayed.latitude, pointed.latitude, 1e-12) << "the place under the pointer stays there";
    EXPECT_NEAR(stayed.longitude, pointed.longitude, 1e-12);
    // Half a doubling the other way multiplies the span by the square root of 2, not by 1.5: the
    // zoom is exponential in the wheel's travel.
    pointer.wheel({ 80, 100 }, { 0, PointerTouches::wheelPerDoubling / 2 });
    EXPECT_DOUBLE_EQ(map->region().span.longitudeDelta, std::sqrt(2.0));

    map->setZoomEnabled(false);
    pointer.wheel({ 80, 100 }, { 0, -PointerTouches::wheelPerDoubling });
    EXPECT_DOUBLE_EQ(map->region().span.longitudeDelta, std::sqrt(2.0));
}

TEST_F(PointerAndKeysTest, textAndEditingKeysGoToTheInputBeingEdited)
{
    auto name = TextField::create({ 10, 10, 300, 30 });
    auto hidden = TextField::create({ 10, 50, 300, 30 });
    hidden->setHidden(true);
    auto mail = TextField::create({ 10, 90, 300, 30 });
    auto note = TextView::create({ 10, 130, 300, 100 });
    for (auto view : std::vector<std::shared_ptr<View>> { name, hidden, mail, note })
        window->addSubview(view);

    // Nothing is first responder yet, so the text is refused and must not turn up in a field
    // later.
    EXPECT_FALSE(HardwareKeyboard::insertText("lost"));
    ASSERT_TRUE(name->becomeFirstResponder());
    EXPECT_TRUE(HardwareKeyboard::insertText("Zoë"));
    EXPECT_TRUE(HardwareKeyboard::insertText("ss"));
    EXPECT_TRUE(HardwareKeyboard::press(Key::Backspace));
    EXPECT_EQ(name->text(), "Zoës");

    HardwareKeyboard::press(Key::Tab);
    EXPECT_TRUE(mail->isFirstResponder()) << "a hidden field is passed over";
    HardwareKeyboard::press(Key::Tab);
    EXPECT_TRUE(note->isFirstResponder());
    HardwareKeyboard::press(Key::Tab);
    EXPECT_TRUE(name->isFirstResponder()) << "from the last input back to the first";
    HardwareKeyboard::press(Key::BackTab);
    EXPECT_TRUE(note->isFirstResponder());

    HardwareKeyboard::insertText("hi");
    // In a text view Return adds a line break and editing goes on, so the next text lands on the
    // second line.
    HardwareKeyboard::press(Key::Return);
    HardwareKeyboard::insertText("you");
    EXPECT_EQ(note->text(), "hi\nyou");
}

TEST_F(PointerAndKeysTest, arrowsMoveATextViewsCaretByWholeCharacters)
{
    auto note = TextView::create({ 10, 130, 300, 100 });
    window->addSubview(note);
    ASSERT_TRUE(note->becomeFirstResponder());
    // The literal is split because a hex escape takes in all hex digits that follow: joined, the b
    // would become part of the last escape.
    HardwareKeyboard::insertText("a\xF0\x9F\x98\x80"
                                 "b"); // a, a face outside the first plane, b.

    std::vector<size_t> carets;
    for (auto key : { Key::Left, Key::Left, Key::Left, Key::Left, Key::Right, Key::Right }) {
        HardwareKeyboard::press(key);
        carets.push_back(note->selectedRange().location);
    }
    // Positions count UTF-16 units: a is 1, the face 2 and b 1, so the caret starts at 4. Left
    // gives 3, then jumps the face to 1, then 0, where a further Left stays.
    EXPECT_EQ(carets, (std::vector<size_t> { 3, 1, 0, 0, 1, 3 }));
    HardwareKeyboard::insertText("x");
    EXPECT_EQ(note->text(),
        "a\xF0\x9F\x98\x80"
        "xb");
}

TEST_F(PointerAndKeysTest, textFromTheDesktopMeetsItsLimitBeforeTheInput)
{
    auto name = TextField::create({ 10, 10, 300, 30 });
    window->addSubview(name);
    ASSERT_TRUE(name->becomeFirstResponder());

    std::string flood;
    for (int i = 0; i < 300; ++i)
        flood += "\xC3\xA9"; // é, two bytes
    // The 600 bytes exceed the limit, yet the call still returns true: the text is shortened, not
    // refused. The exact size below needs a limit that is a multiple of the two-byte character.
    EXPECT_TRUE(HardwareKeyboard::insertText(flood));
    EXPECT_EQ(name->text().size(), HardwareKeyboard::maximumTextBytes) << "cut between characters";
    // These two bytes can't occur in UTF-8, so the text is refused and the field is left as it
    // was.
    EXPECT_FALSE(HardwareKeyboard::insertText("\xFF\xFE"));
    EXPECT_EQ(name->text().size(), HardwareKeyboard::maximumTextBytes);
}
