/*
 * Checks a gradient button's colours, titles, redraw requests, badge, accessory image and touch
 * handling. Most tests set the button up, draw it into a recording context and inspect the
 * commands, often through drawnBy, which folds them into one summary. Geometry is checked against
 * numbers worked out from the button's bounds, and touches go through a dispatcher so that
 * highlighting follows real hit testing.
 */
#include "Common/NVUIGradientButton.h"

#include "tests/Common/GradientButtonTestSupport.h"

#include "kit/media/Image.h"
#include "kit/media/TextMeasurer.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/DrawingContext.h"
#include "kit/ui/TouchDispatcher.h"

#include <gtest/gtest.h>

using namespace zelmora;
using kit::ui::Color;
using kit::ui::ControlState;
using kit::ui::DrawingContext;
using kit::ui::Rect;
using zelmora::testing::drawnBy;

namespace {

Color rgb255(double r, double g, double b, double a = 1) { return Color::rgb255(r, g, b, a); }

struct GradientButtonTest : ::testing::Test {
    kit::testing::UiPlatformReset platform;
};

// Sets all three flags on every call, so a state replaces the one before it instead of adding to
// it. Any other text, such as "normal", gives an enabled button that is neither highlighted nor
// selected.
void applyState(NVUIGradientButton& button, const std::string& state)
{
    button.setHighlighted(state == "highlighted");
    button.setSelected(state == "selected");
    button.setEnabled(state != "disabled");
}

} // namespace

TEST_F(GradientButtonTest, coloursFollowTheStyleAndTheState)
{
    const Color darkGrey = Color::darkGrayColor();
    const Color white = Color::whiteColor();
    struct Case {
        int style;
        const char* state;
        std::vector<Color> gradient;
        Color border;
        Color text;
        Color shadow;
    };
    // The top stop is the middle colour plus 50 per channel and the bottom stop is the middle less
    // 50, held within 0 to 255. In style 3 highlighted, 112 gives 162 and 62, while 236 gives 255
    // and 186. Disabled keeps the normal gradient and border, and halves the alpha of the text.
    const Case cases[] = {
        { 1, "normal", { rgb255(255, 255, 255), rgb255(220, 220, 220), rgb255(170, 170, 170) }, darkGrey, Color::black(),
            Color::clear() },
        { 1, "highlighted", { rgb255(50, 207, 255), rgb255(0, 157, 255), rgb255(0, 107, 205) }, white, white, darkGrey },
        { 1, "selected", { rgb255(50, 207, 255), rgb255(0, 157, 255), rgb255(0, 107, 205) }, white, white, darkGrey },
        { 1, "disabled", { rgb255(255, 255, 255), rgb255(220, 220, 220), rgb255(170, 170, 170) }, darkGrey,
            Color::black().withAlphaComponent(0.5), Color::clear() },
        { 2, "normal", { rgb255(50, 50, 50), rgb255(0, 0, 0), rgb255(0, 0, 0) }, white, white, Color::clear() },
        { 3, "normal", { rgb255(50, 50, 50, 0.7), rgb255(0, 0, 0, 0.7), rgb255(0, 0, 0, 0.7) }, white, white,
            Color::clear() },
        { 3, "highlighted", { rgb255(53, 162, 255, 0.7), rgb255(3, 112, 236, 0.7), rgb255(0, 62, 186, 0.7) }, white,
            white, Color::clear() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.style) + " " + c.state);
        auto button = NVUIGradientButton::create({ 0, 0, 120, 40 }, c.style, 10, 2, "Buy");
        applyState(*button, c.state);
        auto drawn = drawnBy(*button);
        ASSERT_EQ(drawn.gradient.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            // The colour channels may differ by rounding, while alpha has to match exactly.
            EXPECT_NEAR(drawn.gradient[i].red, c.gradient[i].red, 1e-9);
            EXPECT_NEAR(drawn.gradient[i].green, c.gradient[i].green, 1e-9);
            EXPECT_NEAR(drawn.gradient[i].blue, c.gradient[i].blue, 1e-9);
            EXPECT_EQ(drawn.gradient[i].alpha, c.gradient[i].alpha);
        }
        EXPECT_EQ(drawn.border, c.border);
        EXPECT_EQ(drawn.title, "Buy");
        EXPECT_EQ(drawn.titleColor, c.text);
        EXPECT_EQ(drawn.titleShadow, c.shadow);
    }
}

TEST_F(GradientButtonTest, aFlatButtonWithoutBorderFillsWithTheTintOnly)
{
    // This overload takes no style, and its border width of 0 must lead to no stroke at all.
    auto button = NVUIGradientButton::create({ 0, 0, 200, 31 }, 15, 0, "10 stamps");
    button->setGradientEnabled(false);
    button->setTintColor(rgb255(19, 220, 19));
    auto drawn = drawnBy(*button);
    EXPECT_TRUE(drawn.gradient.empty());
    EXPECT_EQ(drawn.fill, rgb255(19, 220, 19));
    EXPECT_EQ(drawn.border, std::nullopt);

    button->setHighlighted(true); // Style 1's highlighted tint is kept.
    // With the gradient off, the face is the middle stop of the highlighted gradient. The tint set
    // above belongs to the normal state only.
    EXPECT_EQ(drawnBy(*button).fill, rgb255(0, 157, 255));
}

TEST_F(GradientButtonTest, titlesPerStateAreCopiesTakenAtCreation)
{
    auto button = NVUIGradientButton::create({ 0, 0, 120, 40 }, 10, 2, "first");
    // Replaces the normal title only; the highlighted and disabled titles still hold "first".
    button->setText("second");
    struct Case {
        const char* state;
        const char* title;
    };
    for (const Case& c : { Case { "normal", "second" }, Case { "highlighted", "first" }, Case { "disabled", "first" } }) {
        SCOPED_TRACE(c.state);
        applyState(*button, c.state);
        EXPECT_EQ(drawnBy(*button).title, c.title);
    }

    // Created without a title, so there are no copies for the other states and they fall back to
    // the normal title.
    auto untitled = NVUIGradientButton::create({ 0, 0, 120, 40 });
    untitled->setText("only");
    for (const char* state : { "normal", "highlighted", "disabled" }) {
        SCOPED_TRACE(state);
        applyState(*untitled, state);
        EXPECT_EQ(drawnBy(*untitled).title, "only");
    }

    // The loop's last pass left the button disabled, so this title is the one in use at once.
    untitled->setDisabledText("sold out");
    EXPECT_EQ(drawnBy(*untitled).title, "sold out");
    // Label and hint follow the title of the current state, not the normal one.
    EXPECT_EQ(untitled->accessibilityLabel(), "sold out");
    EXPECT_EQ(untitled->accessibilityHint(), "sold out");
    EXPECT_EQ(untitled->accessibilityTraits(),
        unsigned(NVUIGradientButton::TraitButton | NVUIGradientButton::TraitNotEnabled));
    // Selecting through applyState also enables the button again, so the not-enabled trait has to
    // go.
    applyState(*untitled, "selected");
    EXPECT_EQ(untitled->accessibilityTraits(),
        unsigned(NVUIGradientButton::TraitButton | NVUIGradientButton::TraitSelected));
}

TEST_F(GradientButtonTest, onlyAValueInUseAsksForARedraw)
{
    auto button = NVUIGradientButton::create({ 0, 0, 120, 40 }, 10, 2, "Buy");
    // Displaying first clears any pending request, so the result tells only whether the change
    // itself asked for a redraw.
    auto redrawAfter = [&](const std::function<void()>& change) {
        button->displayIfNeeded();
        change();
        return button->needsDisplay();
    };
    // The button is not highlighted yet, so this colour is stored without being visible. The same
    // setter asks for a redraw further down, once the button is highlighted.
    EXPECT_FALSE(redrawAfter([&] { button->setHighlightedTextColor(Color::redColor()); }));
    EXPECT_FALSE(redrawAfter([&] { button->setTextColor(Color::black()); })); // The style's own: no change.
    EXPECT_TRUE(redrawAfter([&] { button->setTextColor(Color::blueColor()); }));
    EXPECT_FALSE(redrawAfter([&] { button->setDisabledText("gone"); }));
    EXPECT_TRUE(redrawAfter([&] { button->setSubText("¥6"); }));
    EXPECT_TRUE(redrawAfter([&] { button->setHighlighted(true); }));
    EXPECT_TRUE(redrawAfter([&] { button->setHighlightedTextColor(Color::greenColor()); }));
    EXPECT_FALSE(redrawAfter([&] { button->setCornerRadius(4); }));
    EXPECT_EQ(drawnBy(*button).titleColor, Color::greenColor()); // Shown on the press.
}

TEST_F(GradientButtonTest, theBadgeSitsAtTheRightEndAndEndsTheTitle)
{
    const auto badgeFont = kit::ui::Font::fontWithName("AppleSDGothicNeo-Medium", 14);
    struct Case {
        const char* subText;
        double expectedWidth;
    };
    double shortWidth = kit::ui::TextMeasurer::sizeOfText("¥6", badgeFont).width;
    double longWidth = kit::ui::TextMeasurer::sizeOfText("¥1280.00", badgeFont).width;
    // These two checks guard the cases below: the short text must fit the least width of 29 with 6
    // to spare, and the long one must exceed it. A change of font metrics would fail here first.
    ASSERT_LT(shortWidth + 6, 29);
    ASSERT_GT(longWidth, 29);
    // The badge is at least as wide as its height of 29. Longer text gets its own width plus half
    // that height, 14.5.
    for (const Case& c : { Case { "¥6", 29 }, Case { "¥1280.00", longWidth + 14.5 } }) {
        SCOPED_TRACE(c.subText);
        auto button = NVUIGradientButton::create({ 0, 0, 200, 31 }, 15, 0, "Stamps");
        button->setSubText(c.subText);
        DrawingContext context(button->bounds());
        button->draw(context);
        std::vector<kit::ui::draw::FillPath> fills;
        for (const auto& command : context.drawingCommands()) {
            if (auto* fill = std::get_if<kit::ui::draw::FillPath>(&command))
                fills.push_back(*fill);
        }
        ASSERT_EQ(fills.size(), 1u); // Gradient fill first, then the white badge.
        auto badge = fills[0].path.bounds();
        EXPECT_EQ(fills[0].color, Color::whiteColor());
        EXPECT_DOUBLE_EQ(badge.height(), 29);
        EXPECT_DOUBLE_EQ(badge.width(), c.expectedWidth);
        // The badge keeps 1 point from the edges: 200 - 1 = 199 at the right, and 31 - 2 = 29 for
        // its height.
        EXPECT_DOUBLE_EQ(badge.maxX(), 199);
        EXPECT_DOUBLE_EQ(badge.minY(), 1);
        auto drawn = drawnBy(*button);
        // drawnBy keeps the last text it meets, so this also requires the badge's text to be drawn
        // before the title.
        EXPECT_EQ(drawn.title, "Stamps");
        EXPECT_DOUBLE_EQ(drawn.titleRect->maxX(), badge.minX());
    }
}

TEST_F(GradientButtonTest, aTallAccessoryImageShrinksKeepingItsAspect)
{
    auto button = NVUIGradientButton::create({ 0, 0, 120, 40 }, 10, 2, "Next");
    button->setRightAccessoryImage(std::make_shared<kit::ui::Image>(20, 60, 1));
    DrawingContext context(button->bounds());
    button->draw(context);
    std::optional<Rect> image;
    for (const auto& command : context.commands()) {
        if (auto* drawn = std::get_if<kit::ui::draw::DrawImage>(&command))
            image = drawn->rect;
    }
    ASSERT_TRUE(image);
    EXPECT_DOUBLE_EQ(image->height(), 34); // 40 less twice the inset of 3.
    // The 20 by 60 image keeps its ratio of 1 to 3, so a height of 34 gives a width of about
    // 11.33.
    EXPECT_DOUBLE_EQ(image->width(), 34.0 / 3);
    // The inset of 3 applies at the right too: 120 - 3 = 117.
    EXPECT_DOUBLE_EQ(image->maxX(), 117);
    EXPECT_DOUBLE_EQ(image->minY(), 3);
    // The title's room ends where the image starts, so the two cannot overlap.
    EXPECT_DOUBLE_EQ(drawnBy(*button).titleRect->maxX(), image->minX());
}

TEST_F(GradientButtonTest, aTouchHighlightsExactlyWhileInside)
{
    auto root = kit::ui::View::create({ 0, 0, 320, 480 });
    auto button = NVUIGradientButton::create({ 100, 100, 100, 40 }, 10, 2, "Go");
    root->addSubview(button);
    int taps = 0;
    button->addTarget(kit::ui::ControlEvent::TouchUpInside, [&taps] { ++taps; });
    kit::ui::TouchDispatcher touches { root };
    // The button covers x 100 to 200 and y 100 to 140, so this point is its centre.
    touches.touchesBegan({ { 150, 120 } });
    EXPECT_TRUE(button->isHighlighted());
    touches.touchesMoved({ { 150, 150 } }); // Outside, though within the platform's slop.
    EXPECT_FALSE(button->isHighlighted());
    // Coming back inside during the same touch highlights the button again.
    touches.touchesMoved({ { 150, 130 } });
    EXPECT_TRUE(button->isHighlighted());
    touches.touchesEnded();
    EXPECT_FALSE(button->isHighlighted());
    // Leaving and returning does not cancel the tap; the release inside counts once.
    EXPECT_EQ(taps, 1);
}
