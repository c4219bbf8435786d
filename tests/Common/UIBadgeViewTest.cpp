/*
 * Draws a badge into a recording context and checks the size of its body, its colours and its
 * shadow. A helper boils the recorded commands down to one small struct. The first test ties the
 * width to the measured text, and the second lets the state of a parent cell choose the fill.
 */
#include "Common/UIBadgeView.h"

#include "kit/media/TextMeasurer.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/DrawingContext.h"
#include "kit/ui/TableViewCell.h"

#include <gtest/gtest.h>

using namespace zelmora;
using kit::ui::Color;

namespace {

struct Drawn {
    kit::ui::Rect body;
    Color fill;
    Color text;
    bool shadow = false;
};

// Each fill overwrites the one before, so the struct ends up with the last. The shadow flag works
// the other way: one shadow command anywhere sets it for good.
Drawn drawnBy(UIBadgeView& badge)
{
    kit::ui::DrawingContext context({ 0, 0, 60, 21 });
    badge.draw(context);
    Drawn drawn;
    for (const auto& command : context.commands()) {
        if (auto* fill = std::get_if<kit::ui::draw::FillPath>(&command)) {
            drawn.body = fill->path.bounds(); // The body is the last fill.
            drawn.fill = fill->color;
        } else if (auto* text = std::get_if<kit::ui::draw::DrawText>(&command)) {
            drawn.text = text->color;
        } else if (std::holds_alternative<kit::ui::draw::SetShadow>(command)) {
            drawn.shadow = true;
        }
    }
    return drawn;
}

struct UIBadgeViewTest : ::testing::Test {
    kit::testing::UiPlatformReset platform;
};

} // namespace

TEST_F(UIBadgeViewTest, theBadgeIsNinePointsWiderThanItsText)
{
    auto badge = UIBadgeView::create({ 0, 0, 60, 21 });
    badge->setBadgeString("5");
    // Measured with the same bold 14-point font instead of written as a number, so the check holds
    // whatever width the font gives.
    double text = kit::ui::TextMeasurer::sizeOfText("5", kit::ui::Font::boldSystemFont(14)).width;
    auto drawn = drawnBy(*badge);
    EXPECT_NEAR(drawn.body.x(), 2, 1e-9);
    // Compared with a tolerance, because the bounds come from a path computed in floating point.
    EXPECT_NEAR(drawn.body.width(), text + 9, 1e-9);
    EXPECT_NEAR(drawn.body.height(), 17, 1e-9);
    EXPECT_EQ(drawn.fill, Color::rgb255(31, 41, 255));
    EXPECT_EQ(drawn.text, Color::whiteColor());
    EXPECT_FALSE(drawn.shadow);

    // Without a string the text adds no width, which leaves the bare 9 points of padding.
    badge->setBadgeString(std::nullopt);
    EXPECT_NEAR(drawnBy(*badge).body.width(), 9, 1e-9);
}

TEST_F(UIBadgeViewTest, theParentCellsStateChoosesTheFill)
{
    auto cell = kit::ui::TableViewCell::create(kit::ui::TableViewCellStyle::Default, "mail");
    auto badge = UIBadgeView::create({ 0, 0, 60, 21 });
    badge->setBadgeString("99");
    badge->setBadgeColor(Color::redColor());
    badge->setParent(cell);
    struct Case {
        bool selected;
        bool highlighted;
        // No value means that no highlight colour was chosen, in which case the selected cell's
        // badge turns white.
        std::optional<Color> highlightedColour;
        Color fill;
    };
    const Case cases[] = {
        { false, false, std::nullopt, Color::redColor() },
        { true, false, std::nullopt, Color::whiteColor() }, // White on white: the text disappears.
        { false, true, Color::blueColor(), Color::blueColor() },
    };
    for (const auto& c : cases) {
        // Each row sets all three inputs again, so nothing carries over from the row before. In
        // the last row, highlighting alone is enough to bring in the highlight colour, without
        // selection.
        cell->setSelected(c.selected);
        cell->setHighlighted(c.highlighted);
        badge->setBadgeColorHighlighted(c.highlightedColour);
        auto drawn = drawnBy(*badge);
        EXPECT_EQ(drawn.fill, c.fill);
        EXPECT_EQ(drawn.text, Color::whiteColor());
    }
    // The shadow is off until asked for, as the first test shows, and is switched on here last so
    // that it does not affect the rows above.
    badge->setShadowEnabled(true);
    EXPECT_TRUE(drawnBy(*badge).shadow);
}
