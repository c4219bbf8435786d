/*
 * Pins the placeholder box to exact frames, first as its parent list resizes and then as the show
 * type changes, using plain views without a window.
 */
#include "Common/EmptyContentView.h"

#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <gtest/gtest.h>

namespace zelmora {
namespace {

using kit::ui::Rect;

TEST(EmptyContentView, boxCentredAndKeptCentredWhenTheListResizes)
{
    kit::testing::UiPlatformReset platform;
    auto list = kit::ui::View::create({ 0, 0, 320, 548 });
    auto empty = EmptyContentView::initWithFrame(list->bounds());
    list->addSubview(empty);
    // Centred means (548 - 194) / 2 = 177, where 194 is the 150 image plus the 44 text under it.
    EXPECT_EQ(empty->bgView()->frame(), (Rect { 0, 177, 320, 194 }));
    EXPECT_EQ(empty->image()->frame(), (Rect { 85, 0, 150, 150 }));
    EXPECT_EQ(empty->text()->frame(), (Rect { 10, 150, 300, 44 }));
    EXPECT_EQ(empty->text()->numberOfLines(), 2);

    // Only the list is resized; the placeholder must follow by itself, giving (400 - 194) / 2 =
    // 103.
    list->setFrame({ 0, 0, 320, 400 });
    EXPECT_EQ(empty->frame().height(), 400);
    EXPECT_EQ(empty->bgView()->frame(), (Rect { 0, 103, 320, 194 }));
}

TEST(EmptyContentView, onlyShowTypeOneMovesTheBoxUp)
{
    kit::testing::UiPlatformReset platform;
    auto empty = EmptyContentView::initWithFrame({ 0, 0, 320, 548 });
    empty->setShowType(2);
    EXPECT_EQ(empty->bgView()->frame().y(), 177);
    empty->setShowType(1);
    EXPECT_EQ(empty->bgView()->frame(), (Rect { 0, 90, 320, 194 }));
}

} // namespace
} // namespace zelmora
