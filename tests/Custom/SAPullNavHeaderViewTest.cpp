/*
 * Taps a pull-down header through a test driver and checks its arrow, its button and what its
 * delegate hears. A tap on the button makes the header turn the arrow and report a state with a
 * tag, which the delegate records in order for the tests to compare. The arrow is looked up again
 * for each check, because a disabled header shows none.
 */
#include "Custom/SAPullNavHeaderView.h"

#include "kit/media/TextMeasurer.h"
#include "kit/testing/UiDriver.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"

#include <gtest/gtest.h>

#include <numbers>
#include <utility>
#include <vector>

namespace zelmora {
namespace {

class RegionChooser final : public SAPullNavHeaderDelegate {
public:
    void saPullNavHeaderDidPullToState(int state, unsigned withTag) override { reports.emplace_back(state, withTag); }
    std::vector<std::pair<int, unsigned>> reports;
};

class SAPullNavHeaderViewTest : public ::testing::Test {
protected:
    std::shared_ptr<kit::ui::Button> button() const { return ui.findByType<kit::ui::Button>(); }
    // The arrow beside the title; none while it is hidden.
    std::shared_ptr<kit::ui::View> arrow() const
    {
        // Only an image view directly under the header counts, so one nested inside the button is
        // not taken for the arrow.
        return ui.find([this](const kit::ui::View& view) {
            return view.superview() == header && dynamic_cast<const kit::ui::ImageView*>(&view);
        });
    }
    void tap() { ASSERT_FALSE(ui.tap(button()).isError()); }

    kit::testing::UiPlatformReset platform;
    std::shared_ptr<RegionChooser> chooser = std::make_shared<RegionChooser>();
    std::shared_ptr<SAPullNavHeaderView> header = SAPullNavHeaderView::initWithFrame({ 0, 0, 200, 44 }, chooser);
    kit::testing::UiDriver ui { header };
};

TEST_F(SAPullNavHeaderViewTest, tapsToggleTheArrowAndReportWithTheButtonTag)
{
    ASSERT_TRUE(button());
    EXPECT_EQ(button()->frame(), (kit::ui::Rect { 0, 0, 200, 44 }));
    ASSERT_TRUE(arrow());
    EXPECT_EQ(arrow()->frame(), (kit::ui::Rect { 25, 7, 16, 16 }));
    // Set after the header was built, so both reports carry 7 only if the tag is read at the tap.
    button()->setTag(7);
    tap();
    EXPECT_EQ(arrow()->transform(), kit::ui::AffineTransform::makeRotation(std::numbers::pi));
    tap();
    EXPECT_EQ(arrow()->transform(), kit::ui::AffineTransform::identity());
    EXPECT_EQ(chooser->reports, (std::vector<std::pair<int, unsigned>> { { 0, 7 }, { 1, 7 } }));
}

TEST_F(SAPullNavHeaderViewTest, aDisabledHeaderIgnoresTapsUntilANewTitle)
{
    header->saPullNavHeaderDidDisable("Nationwide", 3);
    EXPECT_FALSE(arrow());
    EXPECT_TRUE(ui.findByText("Nationwide"));
    tap();
    EXPECT_TRUE(chooser->reports.empty());

    header->saPullNavHeaderDidEndPulling("Beijing", 11);
    ASSERT_TRUE(arrow());
    double titleWidth = kit::ui::TextMeasurer::sizeOfText("Beijing", kit::ui::Font::systemFont(17)).width;
    // A centred title ends at (200 + width) / 2 and the arrow follows 5 points later: a 60-point
    // title puts it at 135.
    EXPECT_EQ(arrow()->frame(), (kit::ui::Rect { (200 + titleWidth) / 2 + 5, 14, 16, 16 }));
    tap();
    // State 0 comes first although a tap was made while disabled.
    EXPECT_EQ(chooser->reports, (std::vector<std::pair<int, unsigned>> { { 0, 11 } }));
}

TEST_F(SAPullNavHeaderViewTest, aTitleWiderThanTheViewIsMeasuredTruncated)
{
    header->saPullNavHeaderDidEndPulling("A region name far too long for the navigation bar", 1);
    double x = arrow()->frame().x();
    // A title cut to the full 200 points gives (200 + 200) / 2 + 5 = 205.
    EXPECT_LE(x, 205); // Never beyond the view's edge.
    EXPECT_GT(x, 195);
}

} // namespace
} // namespace zelmora
