/*
 * Tests the sideways strip of life photos. Cells are added, removed and given pictures by their
 * place on the strip, so a place means another cell once the list has changed. A pull beyond the
 * start makes the strip ask its container to reload, and it asks again only after being told that
 * loading has finished. The tests set the offset and report the end of the drag themselves.
 */
#include "Profile/UploadLifePhotoView.h"
#include "Custom/LoadView.h"
#include "Custom/PhotoCell.h"

#include "kit/media/Image.h"
#include "kit/testing/UiDriver.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/Button.h"

#include <gtest/gtest.h>

#include <set>

namespace zelmora {
namespace {

// Counts the requests; nothing is loaded, so a refresh stays under way until the test ends it.
class Container final : public UploadLifePhotoViewContainer {
public:
    void reloadLifePhotos() override { ++reloads; }
    int reloads = 0;
};

// Lays the cells side by side, 60 points apart: the third starts at 120.
std::vector<std::shared_ptr<PhotoCell>> cells(int count)
{
    std::vector<std::shared_ptr<PhotoCell>> made;
    for (int index = 0; index < count; ++index)
        made.push_back(PhotoCell::create({ 60.0 * index, 0, 60, 73 }));
    return made;
}

using Cells = std::set<std::shared_ptr<PhotoCell>>;

// The cells on the strip (their places are the caller's to set).
Cells shownCells(const UploadLifePhotoView& strip)
{
    Cells shown;
    for (const auto& view : strip.subviews()) {
        if (auto cell = std::dynamic_pointer_cast<PhotoCell>(view))
            shown.insert(cell);
    }
    return shown;
}

TEST(UploadLifePhotoView, cellsComeAndGoWithTheirViews)
{
    kit::testing::UiPlatformReset platform;
    auto strip = UploadLifePhotoView::create({ 0, 0, 320, 80 });
    auto three = cells(3);
    strip->setThumbnailsArray(three);
    EXPECT_EQ(shownCells(*strip), (Cells { three[0], three[1], three[2] }));
    auto front = PhotoCell::create({ 0, 0, 60, 73 });
    strip->addPhotoCellAtFirstIndex(front);
    EXPECT_EQ(shownCells(*strip), (Cells { front, three[0], three[1], three[2] }));
    // With the new cell in front, place 2 holds three[1], not three[2].
    strip->removePhotoCellAtIndex(2);
    // A place beyond the end is ignored and leaves the strip as it was.
    strip->removePhotoCellAtIndex(9);
    EXPECT_EQ(shownCells(*strip), (Cells { front, three[0], three[2] }));
    EXPECT_FALSE(three[1]->superview());

    // Pictures go to places: the new cell is first, and the third place is the former fourth.
    auto picture = std::make_shared<kit::ui::Image>(200, 100);
    strip->setSubImage(picture, 0);
    ASSERT_TRUE(front->contactButton()->currentImage());
    // A 200 by 100 picture is made to fit the cell, not kept at its own size: 60 by 73 less 2
    // points on each side gives 56 by 69.
    EXPECT_EQ(front->contactButton()->currentImage()->size(), (kit::ui::Size { 56, 69 }));
    strip->setSubImage(picture, 2);
    EXPECT_TRUE(three[2]->contactButton()->currentImage());
    EXPECT_FALSE(three[0]->contactButton()->currentImage());
}

TEST(UploadLifePhotoView, onlyAPullBeyondTheStartAsksTheContainerToListAgain)
{
    kit::testing::UiPlatformReset platform;
    auto container = std::make_shared<Container>();
    auto strip = UploadLifePhotoView::create({ 0, 0, 320, 80 });
    strip->setContainer(container);
    strip->setThumbnailsArray(cells(6));
    strip->scrollViewDidEndDragging(*strip, false); // No refresh asked for yet.
    EXPECT_FALSE(kit::testing::UiDriver(strip).findByType<LoadView>());
    strip->setCanRefresh(true);
    auto refresh = kit::testing::UiDriver(strip).findByType<LoadView>();
    ASSERT_TRUE(refresh);
    // The indicator lies just left of the content, so it comes into sight while the strip is
    // pulled.
    EXPECT_EQ(refresh->frame(), (kit::ui::Rect { -77, 0, 77, 80 }));

    struct Case {
        double offset;
        int reloads;
    };
    // The cases share one strip and the count adds up. A pull of 50 is too short, the first of 90
    // asks once, and the second adds nothing because the refresh is still out.
    for (const auto& c : { Case { 40, 0 }, Case { -50, 0 }, Case { -90, 1 }, Case { -90, 1 } }) {
        SCOPED_TRACE(c.offset);
        strip->setContentOffset({ c.offset, 0 });
        strip->scrollViewDidEndDragging(*strip, false);
        EXPECT_EQ(container->reloads, c.reloads);
    }
    strip->loadingDataFinish(); // The strip goes back to its start: a new pull follows.
    strip->setContentOffset({ -90, 0 });
    strip->scrollViewDidEndDragging(*strip, false);
    EXPECT_EQ(container->reloads, 2); // Once the first refresh ended, the next may start.
}

} // namespace
} // namespace zelmora
