#include "Profile/UploadLifePhotoView.h"
#include "Custom/PhotoCell.h"

#include "kit/media/Image.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/Button.h"

#include <gtest/gtest.h>

namespace zelmora {
namespace {

class Container final : public UploadLifePhotoViewContainer {
public:
    void reloadLifePhotos() override { ++reloads; }
    int reloads = 0;
};

std::vector<std::shared_ptr<PhotoCell>> cells(int count)
{
    std::vector<std::shared_ptr<PhotoCell>> made;
    for (int index = 0; index < count; ++index)
        made.push_back(PhotoCell::create({ 60.0 * index, 0, 60, 73 }));
    return made;
}

std::size_t shownCells(const UploadLifePhotoView& strip)
{
    return std::size_t(std::count_if(strip.subviews().begin(), strip.subviews().end(),
        [](const auto& view) { return std::dynamic_pointer_cast<PhotoCell>(view) != nullptr; }));
}

TEST(UploadLifePhotoView, cellsComeAndGoWithTheirViews)
{
    kit::testing::UiPlatformReset platform;
    auto strip = UploadLifePhotoView::create({ 0, 0, 320, 80 });
    auto three = cells(3);
    strip->setThumbnailsArray(three);
    EXPECT_EQ(shownCells(*strip), 3u);
    auto front = PhotoCell::create({ 0, 0, 60, 73 });
    strip->addPhotoCellAtFirstIndex(front);
    ASSERT_EQ(strip->photoCellArrays().size(), 4u);
    EXPECT_EQ(strip->photoCellArrays()[0], front);
    EXPECT_EQ(shownCells(*strip), 4u);
    strip->removePhotoCellAtIndex(2);
    strip->removePhotoCellAtIndex(9);
    EXPECT_EQ(strip->photoCellArrays(), (std::vector { front, three[0], three[2] }));
    EXPECT_EQ(shownCells(*strip), 3u);
    EXPECT_FALSE(three[1]->superview());

    strip->setSubImage(std::make_shared<kit::ui::Image>(200, 100), 0);
    EXPECT_EQ(front->contactButton()->currentImage()->size(), (kit::ui::Size { 56, 69 }));
}

TEST(UploadLifePhotoView, onlyAPullBeyondTheStartAsksTheContainerToListAgain)
{
    kit::testing::UiPlatformReset platform;
    auto container = std::make_shared<Container>();
    auto strip = UploadLifePhotoView::create({ 0, 0, 320, 80 });
    strip->setContainer(container);
    strip->setThumbnailsArray(cells(6));
    strip->scrollViewDidEndDragging(*strip, false); // No refresh asked for yet.
    strip->setCanRefresh(true);
    ASSERT_TRUE(strip->refreshView());
    EXPECT_EQ(strip->refreshView()->frame(), (kit::ui::Rect { -77, 0, 77, 80 }));

    struct Case {
        double offset;
        int reloads;
    };
    for (const auto& c : { Case { 40, 0 }, Case { -50, 0 }, Case { -90, 1 }, Case { -90, 1 } }) {
        SCOPED_TRACE(c.offset);
        strip->setContentOffset({ c.offset, 0 });
        strip->scrollViewDidEndDragging(*strip, false);
        EXPECT_EQ(container->reloads, c.reloads);
    }
    strip->loadingDataFinish();
    strip->scrollViewDidEndDragging(*strip, false);
    EXPECT_EQ(container->reloads, 2); // Once the first refresh ended, the next may start.
}

} // namespace
} // namespace zelmora
