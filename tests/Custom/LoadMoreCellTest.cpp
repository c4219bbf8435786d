#include "Custom/LoadMoreCell.h"

#include "Custom/LoadMoreView.h"
#include "kit/foundation/Localized.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/Label.h"

#include <gtest/gtest.h>

namespace zelmora {
namespace {

TEST(LoadMoreCell, showsMoreAndASpinnerWhileTheNextPageLoads)
{
    kit::testing::UiPlatformReset platform;
    auto cell = LoadMoreCell::initWithStyle(kit::ui::TableViewCellStyle::Default, "loadMoreCell");
    cell->setFrame({ 0, 0, 375, 44 });
    cell->layoutIfNeeded();
    auto more = cell->moreView();
    EXPECT_EQ(more->frame(), (kit::ui::Rect { 0, 0, 375, 44 }));
    EXPECT_EQ(more->label()->frame(), more->bounds());
    EXPECT_EQ(more->label()->text(), kit::localized("more_value"));
    EXPECT_EQ(more->activity()->frame(), (kit::ui::Rect { 325, 12, 20, 20 }));
    EXPECT_FALSE(more->activity()->isAnimating());

    cell->doLoading();
    EXPECT_EQ(more->label()->text(), kit::localized("connect_loading"));
    EXPECT_TRUE(more->activity()->isAnimating());
    cell->finishedLoad();
    EXPECT_EQ(more->label()->text(), kit::localized("more_value"));
    EXPECT_FALSE(more->activity()->isAnimating());
}

} // namespace
} // namespace zelmora
