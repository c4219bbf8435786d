/*
 * Checks the sizes, insets, colour and fonts that two small buttons derive from a title or from
 * their frame and the screen. Title widths are measured at run time, so the expected values do not
 * rest on fixed font metrics.
 */
#include "Custom/CategoryButton.h"
#include "Custom/NavBackButton.h"

#include "kit/media/Image.h"
#include "kit/media/TextMeasurer.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/Button.h"
#include "kit/ui/Device.h"
#include "kit/ui/Label.h"

#include <gtest/gtest.h>

using namespace zelmora;

namespace {

struct SmallButtonsTest : ::testing::Test {
    kit::testing::UiPlatformReset platform;
};

// A title at least `points` wide in the back button's font.
std::string titleOfWidth(double points)
{
    auto font = kit::ui::Font::boldSystemFont(kit::ui::Font::smallSystemFontSize());
    std::string title;
    // Whole letters are added, so the result can overshoot by up to one letter; callers have to
    // measure it again.
    while (kit::ui::TextMeasurer::sizeOfText(title, font).width < points)
        title += "m";
    return title;
}

} // namespace

TEST_F(SmallButtonsTest, backButtonsGrowWithTheirTitleUpTo160Points)
{
    auto image = std::make_shared<kit::ui::Image>(30, 31, 1);
    auto font = kit::ui::Font::boldSystemFont(kit::ui::Font::smallSystemFontSize());
    struct Case {
        double titleWidth;
        bool capped;
    };
    for (const Case& c : { Case { 40, false }, Case { 150, true } }) {
        auto title = titleOfWidth(c.titleWidth);
        double measured = kit::ui::TextMeasurer::sizeOfText(title, font).width;
        auto button = NavBackButton::backButtonWith(image, image, 13, title);
        EXPECT_EQ(button->frame().height(), 31);
        // A title of 150 points or more would need at least 169.5, so the width stops at 160.
        EXPECT_EQ(button->frame().width(), c.capped ? 160 : 19.5 + measured);
        EXPECT_EQ(button->titleEdgeInsets(), (kit::ui::EdgeInsets { 0, 6, 0, 3 }));
        EXPECT_EQ(button->currentTitleColor(), kit::ui::Color::whiteColor());
    }
}

TEST_F(SmallButtonsTest, categoryCaptionsScaleWithTheScreen)
{
    auto phone = CategoryButton::create({ 0, 0, 135, 100 });
    EXPECT_EQ(phone->nameLable()->frame(), kit::ui::Rect(0, 70, 135, 28));
    EXPECT_EQ(phone->nameLable()->font().pointSize, 13);

    // The device must change before the second button is made, since the caption takes its size
    // from the screen.
    kit::ui::Device::configure(kit::ui::DeviceConfiguration::tablet());
    auto tablet = CategoryButton::create({ 0, 0, 324, 240 });
    // The factor is 2.4 throughout: 70 becomes 168, 28 becomes 67.2 and 13 becomes 31.2.
    EXPECT_EQ(tablet->nameLable()->frame(), kit::ui::Rect(0, 168, 324, 67.2));
    EXPECT_EQ(tablet->nameLable()->font().pointSize, 13 * 2.4);
}
