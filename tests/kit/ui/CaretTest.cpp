#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"
#include "kit/media/Bitmap.h"
#include "kit/media/Image.h"
#include "kit/media/TextMeasurer.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/CaretBlink.h"
#include "kit/ui/DisplayCycle.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextView.h"
#include "kit/ui/ViewPainter.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kit::ui;

namespace caret_look {
namespace {

using Rgba = std::array<std::uint8_t, 4>;
const Rgba kCaretBlue { 0, 122, 255, 255 };

struct CaretTest : ::testing::Test {
    kit::testing::UiPlatformReset platform;
    std::shared_ptr<Window> window = Window::create(Screen::mainScreen().bounds());
    std::shared_ptr<TextField> field = TextField::create({ 10, 100, 300, 31 });
    std::shared_ptr<TextView> notes = TextView::create({ 10, 200, 300, 120 });
    DisplayCycle& cycle = DisplayCycle::shared();

    void SetUp() override
    {
        field->setBorderStyle(TextBorderStyle::RoundedRect);
        field->setText("Hi");
        window->addSubview(field);
        window->addSubview(notes);
        window->makeKeyAndVisible();
    }
    double now() const { return kit::Clock::current().monotonic(); }
    // Moves time on as a display does, and answers what it would draw again.
    DirtyRegion step(double seconds)
    {
        kit::RunLoop::main().advance(seconds);
        window->layoutIfNeeded();
        cycle.stepAnimations(now());
        return cycle.takeDirtyRegion();
    }
    Rect onScreen(const View& view, const Rect& rect) const { return view.convertRectToView(rect, nullptr); }
    Rgba pixel(View& view, Point point)
    {
        auto image = ViewPainter::ofView(view, 1);
        return image->bitmap()->pixelAt(static_cast<int>(point.x), static_cast<int>(point.y));
    }
};

} // namespace

// Half a second on, half a second off, each turn marking the caret alone; nothing is left to wake
// the loop once the field lets the focus go.
TEST_F(CaretTest, theCaretBlinksMarkingOnlyItsRectAndStopsWithTheFocus)
{
    EXPECT_FALSE(cycle.hasAnimations());
    ASSERT_TRUE(field->becomeFirstResponder());
    (void)step(1); // The keyboard has come up; the caret is at the start of a phase, shown.
    Rect caret = onScreen(*field, field->caretRect());
    ASSERT_TRUE(field->caret()->isShown());
    EXPECT_DOUBLE_EQ(cycle.nextAnimationChange(), now() + 0.5);

    auto marked = step(0.5);
    EXPECT_FALSE(field->caret()->isShown());
    ASSERT_FALSE(marked.isAll());
    EXPECT_EQ(marked.rects(), std::vector<Rect> { caret });
    EXPECT_TRUE(step(0.25).isEmpty()); // Mid-phase: nothing changes.
    EXPECT_EQ(step(0.25).rects(), std::vector<Rect> { caret });
    EXPECT_TRUE(field->caret()->isShown());

    field->resignFirstResponder();
    EXPECT_TRUE(cycle.takeDirtyRegion().covers(caret));
    (void)step(1);
    EXPECT_FALSE(cycle.hasAnimations());
    EXPECT_EQ(cycle.nextAnimationChange(), FrameAnimation::never);
    EXPECT_FALSE(field->caret()->isShown());
}

// A field out of sight never wakes the loop, though it keeps the focus.
TEST_F(CaretTest, aCaretOffTheScreenWakesNothing)
{
    ASSERT_TRUE(field->becomeFirstResponder());
    (void)step(1);
    field->superview()->setHidden(true);
    (void)cycle.takeDirtyRegion();
    EXPECT_EQ(cycle.nextAnimationChange(), FrameAnimation::never);
    EXPECT_TRUE(step(0.5).isEmpty());
}

TEST_F(CaretTest, typingHoldsTheCaretSolidAndItsPixelsFollow)
{
    ASSERT_TRUE(field->becomeFirstResponder());
    (void)step(0.4);
    ASSERT_TRUE(field->insertText("!"));
    (void)step(0.45); // Past the half second since focus, but not since the key.
    EXPECT_TRUE(field->caret()->isShown());
    Rect caret = field->caretRect();
    Point middle { caret.midX(), caret.midY() };
    EXPECT_EQ(pixel(*field, middle), kCaretBlue);
    (void)step(0.1);
    EXPECT_FALSE(field->caret()->isShown());
    EXPECT_NE(pixel(*field, middle), kCaretBlue);
}

// The caret stands after the text as the alignment places it, never outside the text's room, and
// at the start of a field that shows its placeholder.
TEST_F(CaretTest, theFieldsCaretStandsAtTheEndOfItsText)
{
    Font font = field->font();
    double hi = TextMeasurer::widthOfText("Hi", font);
    const struct {
        const char* text;
        TextAlignment alignment;
        double x;
    } cases[] = {
        { "", TextAlignment::Left, 7 },
        { "Hi", TextAlignment::Left, 7 + hi },
        { "Hi", TextAlignment::Center, 150 + hi / 2 },
        { "", TextAlignment::Center, 150 },
        { "Hi", TextAlignment::Right, 293 - CaretBlink::width },
        { "A long remembered address that runs past the end of the field", TextAlignment::Left,
            293 - CaretBlink::width },
    };
    ASSERT_TRUE(field->becomeFirstResponder());
    for (const auto& each : cases) {
        SCOPED_TRACE(each.text);
        field->setText(each.text);
        field->setTextAlignment(each.alignment);
        Rect caret = field->caretRect();
        EXPECT_NEAR(caret.x(), each.x, 1e-9);
        EXPECT_DOUBLE_EQ(caret.width(), CaretBlink::width);
        EXPECT_DOUBLE_EQ(caret.height(), TextMeasurer::lineHeight(font));
        EXPECT_NEAR(caret.midY(), field->bounds().height() / 2, 1e-9);
    }
}

// In a text view the caret follows the insertion point over line breaks and wrapped lines.
TEST_F(CaretTest, theTextViewsCaretStandsAtTheInsertionPoint)
{
    Font font = notes->font();
    double line = TextMeasurer::lineHeight(font);
    double inset = TextView::textInset;
    const struct {
        const char* text;
        size_t location;
        Point origin;
    } cases[] = {
        { "", 0, { inset, inset } },
        { "Hello", 5, { inset + TextMeasurer::widthOfText("Hello", font), inset } },
        { "Hello", 2, { inset + TextMeasurer::widthOfText("He", font), inset } },
        { "Hello\n", 6, { inset, inset + line } },
        { "\n", 1, { inset, inset + line } },
        { "Hello\n\n", 7, { inset, inset + 2 * line } },
        { "one two three four five six seven eight nine ten eleven twelve", 62, { -1, inset + line } },
    };
    ASSERT_TRUE(notes->becomeFirstResponder());
    for (const auto& each : cases) {
        SCOPED_TRACE(each.text);
        notes->setText(each.text);
        notes->setSelectedRange({ each.location, 0 });
        Rect caret = notes->caretRect();
        if (each.origin.x >= 0) {
            EXPECT_NEAR(caret.x(), each.origin.x, 1e-9);
        }
        EXPECT_NEAR(caret.y(), each.origin.y, 1e-9);
        EXPECT_DOUBLE_EQ(caret.height(), line);
    }
}

// Moving the caret without typing marks where it leaves and where it lands, and shows it solid.
TEST_F(CaretTest, movingTheTextViewsCaretMarksBothPlaces)
{
    notes->setText("Hello there");
    ASSERT_TRUE(notes->becomeFirstResponder());
    (void)step(0.7);
    EXPECT_FALSE(notes->caret()->isShown());
    Rect before = onScreen(*notes, notes->caretRect());
    notes->setSelectedRange({ 2, 0 });
    Rect after = onScreen(*notes, notes->caretRect());
    auto marked = cycle.takeDirtyRegion();
    EXPECT_TRUE(marked.covers(before));
    EXPECT_TRUE(marked.covers(after));
    EXPECT_TRUE(notes->caret()->isShown());
}

} // namespace caret_look
