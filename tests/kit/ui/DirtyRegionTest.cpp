#include "kit/ui/DirtyRegion.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kit::ui;

namespace {

const Rect kList { 0, 64, 320, 400 };

} // namespace

// Sliding content keeps its pixels: what comes into sight at the edge it leaves is marked, and
// what was marked inside before the move is marked again where the move takes it.
TEST(DirtyRegionTest, aMoveMarksWhatComesIntoSightAndCarriesEarlierMarks)
{
    struct Case {
        const char* name;
        Point offset;
        Rect comesIntoSight;
    };
    const Case cases[] = {
        { "content up", { 0, -10 }, { 0, 454, 320, 10 } },
        { "content down", { 0, 6 }, { 0, 64, 320, 6 } },
        { "content left", { -20, 0 }, { 300, 64, 20, 400 } },
        { "content right", { 4, 0 }, { 0, 64, 4, 400 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DirtyRegion region;
        Rect row { 0, 200, 320, 44 };
        region.add(row);
        ASSERT_TRUE(region.addMove(kList, c.offset));
        EXPECT_TRUE(region.covers(c.comesIntoSight));
        EXPECT_TRUE(region.covers(row));
        EXPECT_TRUE(region.covers(row.offsetBy(c.offset.x, c.offset.y).intersection(kList)));
        ASSERT_EQ(region.moves().size(), 1u);
        EXPECT_EQ(region.moves()[0].offset, c.offset);
    }
}

TEST(DirtyRegionTest, movesOfOneAreaAddUpWhileOthersThatOverlapItAreRefused)
{
    DirtyRegion region;
    ASSERT_TRUE(region.addMove(kList, { 0, -3 }));
    ASSERT_TRUE(region.addMove(kList, { 0, -4 }));
    ASSERT_EQ(region.moves().size(), 1u);
    EXPECT_EQ(region.moves()[0].offset, (Point { 0, -7 }));
    EXPECT_TRUE(region.covers({ 0, 457, 320, 7 })) << "what both moves bring into sight";

    EXPECT_FALSE(region.addMove({ 0, 100, 320, 80 }, { -10, 0 })) << "a banner inside the moving list";
    std::vector<Rect> apart { { 0, 470, 80, 10 }, { 80, 470, 80, 10 }, { 160, 470, 80, 10 } };
    for (const auto& area : apart)
        EXPECT_TRUE(region.addMove(area, { -1, 0 }));
    EXPECT_FALSE(region.addMove({ 240, 470, 80, 10 }, { -1, 0 })) << "more areas than are kept";
    EXPECT_EQ(region.moves().size(), DirtyRegion::maximumMoves);
}

TEST(DirtyRegionTest, aMoveWhereAllIsDrawnAgainKeepsNothing)
{
    DirtyRegion all;
    all.addAll();
    EXPECT_TRUE(all.addMove(kList, { 0, -5 }));
    EXPECT_TRUE(all.moves().empty());

    DirtyRegion marked;
    marked.add(kList);
    EXPECT_TRUE(marked.addMove(kList, { 0, -5 }));
    EXPECT_TRUE(marked.moves().empty()) << "the list is drawn again whole";
}

// A rectangle marked late for what the screen showed before the moves (a view that could not move
// its pixels after another did) is marked wherever those moves took its pixels, one after another.
TEST(DirtyRegionTest, aMarkOfWhatShowedBeforeTheMovesFollowsThem)
{
    DirtyRegion region;
    const Rect upper { 0, 64, 320, 200 }, lower { 0, 264, 320, 200 };
    ASSERT_TRUE(region.addMove(upper, { 0, 40 }));
    ASSERT_TRUE(region.addMove(lower, { 0, 30 }));
    region.addBeforeMoves({ 0, 200, 320, 80 });
    EXPECT_TRUE(region.covers({ 0, 200, 320, 80 })) << "where it was";
    EXPECT_TRUE(region.covers({ 0, 240, 320, 24 })) << "moved down inside the upper area";
    EXPECT_TRUE(region.covers({ 0, 294, 320, 16 })) << "moved down inside the lower area";
}
