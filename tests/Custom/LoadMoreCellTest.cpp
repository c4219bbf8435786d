/*
 * Follows the load-more cell through one load, reading its label text and spinner before, during
 * and after from the cell's view tree.
 */
#include "Custom/LoadMoreCell.h"

#include "Custom/LoadMoreView.h"
#include "kit/foundation/Localized.h"
#include "kit/testing/UiDriver.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/Label.h"

#include <gtest/gtest.h>

namespace zelmora {
namespace {

TEST(LoadMoreCell, showsMoreAndASpinnerWhileTheNextPageLoads)
{
    // Created before the cell and so destroyed after it.
    kit::testing::UiPlatformReset platform;
    auto cell = LoadMoreCell::initWithStyle(kit::ui::TableViewCellStyle::Default, "loadMoreCell");
    cell->setFrame({ 0, 0, 375, 44 });
    kit::testing::UiDriver ui(cell);
    auto more = ui.findByType<LoadMoreView>();
    ASSERT_TRUE(more);
    EXPECT_EQ(more->frame(), (kit::ui::Rect { 0, 0, 375, 44 }));
    auto label = ui.findByText(kit::localized("more_value"));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->frame(), more->bounds());
    EXPECT_FALSE(ui.isSpinning());

    cell->doLoading();
    EXPECT_TRUE(ui.findByText(kit::localized("connect_loading")));
    ASSERT_TRUE(ui.isSpinning());
    // The spinner is centred vertically, (44 - 20) / 2 = 12, and ends at 345, 30 points short of
    // the cell's right edge.
    EXPECT_EQ(ui.findByType<kit::ui::ActivityIndicatorView>()->frame(), (kit::ui::Rect { 325, 12, 20, 20 }));
    cell->finishedLoad();
    EXPECT_TRUE(ui.findByText(kit::localized("more_value")));
    EXPECT_FALSE(ui.isSpinning());
}

} // namespace
} // namespace zelmora
