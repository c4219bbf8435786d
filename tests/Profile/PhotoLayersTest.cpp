/*
 * Tests three ways of showing a photo large: a mask that zooms a thumbnail up and back, a page
 * that can be pinched, and a pager over a list of photos. Each picture reply is scripted on the
 * fake transport before the view is told to load, and arrives when the test drains the main run
 * loop. What shows before that point is therefore the loading state, and what shows after it is
 * the result. Animations move on through `advance`, which pushes the loop's clock forward.
 */
#include "Profile/BigImageMaskView.h"
#include "Profile/MoreSlidePhotoViewController.h"
#include "Profile/SlidePhotoView.h"
#include "Profile/SlidePhotoViewCell.h"

#include "Common/ZMProgressView.h"
#include "Modal/Photo.h"

#include "kit/foundation/DispatchQueue.h"
#include "kit/foundation/RunLoop.h"
#include "kit/media/Image.h"
#include "kit/media/ImageEncoder.h"
#include "kit/testing/FakeTransport.h"
#include "kit/testing/UiDriver.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"

#include <gtest/gtest.h>

namespace zelmora {
namespace {

class PhotoLayersTest : public ::testing::Test {
protected:
    // Inline mode is a static switch shared by the whole process, so the destructor turns it off
    // again. Without that, tests running later in the same binary would inherit it.
    PhotoLayersTest() { kit::DispatchQueue::setInlineMode(true); }
    ~PhotoLayersTest() override { kit::DispatchQueue::setInlineMode(false); }

    // Replies are matched by path, so "/large.png" answers a load of that file whatever host the
    // URL names. The picture is a square of `side`, which lets a test recognise it by its width.
    void servePng(const std::string& path, int side)
    {
        fake.respond("GET", path,
            kit::testing::FakeReply::bytes(kit::media::ImageEncoder::pngRepresentation(kit::ui::Image(side, side, 1)),
                "image/png"));
    }
    static void advance(double seconds) { kit::RunLoop::main().advance(seconds); }
    // The progress box shown inside `view`, if any.
    static std::shared_ptr<ZMProgressView> progressIn(const std::shared_ptr<kit::ui::View>& view)
    {
        return kit::testing::UiDriver(view).findByType<ZMProgressView>();
    }
    // The picture shown inside `view` (its first image view).
    static std::shared_ptr<kit::ui::ImageView> pictureIn(const std::shared_ptr<kit::ui::View>& view)
    {
        return kit::testing::UiDriver(view).findByType<kit::ui::ImageView>();
    }
    // Whether the mask's black backdrop shows.
    static bool backdropShown(const std::shared_ptr<BigImageMaskView>& mask)
    {
        return kit::testing::UiDriver(mask).find([&mask](const kit::ui::View& view) {
            return view.superview() == mask && view.backgroundColor() == kit::ui::Color::black();
        }) != nullptr;
    }

    // Members are destroyed in reverse order, so `fake` goes before `platform` and both outlive
    // the destructor body above.
    kit::testing::UiPlatformReset platform;
    kit::testing::FakeTransport fake;
};

TEST_F(PhotoLayersTest, theMaskGrowsTheThumbnailAndShrinksItBackThenHides)
{
    servePng("/large.png", 48);
    auto mask = BigImageMaskView::create({ 0, 0, 320, 480 });
    const kit::ui::Rect thumbnail { 20, 100, 56, 69 };
    mask->setOrginRect(thumbnail);
    mask->showBigImageView();
    EXPECT_EQ(pictureIn(mask)->frame(), mask->bounds()); // The target of the 0.3 s animation.
    mask->setLargeImageUrl("http://img/large.png");
    // The progress box has to be looked up before the loop is drained, because the reply that
    // removes it arrives there.
    auto progress = progressIn(mask);
    ASSERT_TRUE(progress);
    EXPECT_EQ(progress->zmPrgressStr(), "0%");
    kit::RunLoop::main().runUntilIdle();
    advance(0.3); // The zoom takes 0.3 s.
    ASSERT_TRUE(pictureIn(mask)->image());
    EXPECT_EQ(pictureIn(mask)->image()->size().width, 48);
    EXPECT_FALSE(progressIn(mask));
    EXPECT_TRUE(backdropShown(mask));

    mask->endBigImageView();
    // The frame and the backdrop reach their end state as soon as the zoom back starts, while the
    // mask itself stays visible until the 0.3 s are over. Hiding it at once would cut the
    // animation off.
    EXPECT_EQ(pictureIn(mask)->frame(), thumbnail);
    EXPECT_FALSE(backdropShown(mask));
    EXPECT_FALSE(mask->isHidden());
    advance(0.3); // The zoom takes 0.3 s.
    EXPECT_TRUE(mask->isHidden());
}

TEST_F(PhotoLayersTest, aFailedLargeImageOnlyHidesTheProgress)
{
    fake.respond("GET", "/large.png", kit::testing::FakeReply::bytes("gone", "text/plain", 404));
    auto mask = BigImageMaskView::create({ 0, 0, 320, 480 });
    auto thumbnail = std::make_shared<kit::ui::Image>(5, 5);
    mask->setThumbnail(thumbnail);
    mask->setLargeImageUrl("http://img/large.png");
    EXPECT_TRUE(progressIn(mask));
    kit::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(progressIn(mask));
    // This compares pointers, so the very same thumbnail object must still be in place, not merely
    // one of equal size.
    EXPECT_EQ(pictureIn(mask)->image(), thumbnail);
}

TEST_F(PhotoLayersTest, aSlidePhotoViewSettlesItsZoomAndLoadsOnce)
{
    auto page = SlidePhotoView::create({ 0, 0, 320, 480 });
    struct Case {
        double pinched, settled;
    };
    // A pinch to 2.4 springs back to 2.0, while 0.5 and 1.5 stay where they were left. One page
    // serves all three cases, so each pinch starts from the scale the previous case settled at.
    for (auto [pinched, settled] : { Case { 2.4, 2.0 }, Case { 0.5, 0.5 }, Case { 1.5, 1.5 } }) {
        SCOPED_TRACE(pinched);
        page->pinchToZoomScale(pinched);
        advance(1);
        EXPECT_DOUBLE_EQ(page->zoomScale(), settled);
    }

    servePng("/one.png", 30);
    page->setLargeImageURL("http://img/one.png");
    page->loadLargePhoto();
    // The second call comes while the first load is still waiting for its reply and must not send
    // another request, hence the single request counted below.
    page->loadLargePhoto();
    EXPECT_TRUE(kit::testing::UiDriver(page).isSpinning());
    kit::RunLoop::main().runUntilIdle();
    EXPECT_EQ(fake.requestsTo("/one.png").size(), 1u);
    ASSERT_TRUE(pictureIn(page)->image());
    EXPECT_EQ(pictureIn(page)->image()->size().width, 30);
    EXPECT_FALSE(kit::testing::UiDriver(page).isSpinning());
}

TEST_F(PhotoLayersTest, theLifePhotoPagerLaysItsTwoButtonsAroundTheCentreAndPagesLoadThemselves)
{
    servePng("/a.png", 20);
    auto photo = std::make_shared<Photo>();
    photo->largeUrlStr = "http://img/a.png";
    auto pager = MoreSlidePhotoViewController::initWithPhotoList({ photo }, "", 0);
    pager->setBtnType(0);
    ASSERT_TRUE(pager->slideBtn());
    ASSERT_TRUE(pager->deleteBtn());
    const double centre = pager->view()->bounds().width() / 2;
    EXPECT_LT(pager->slideBtn()->frame().maxX(), centre);
    EXPECT_GT(pager->deleteBtn()->frame().x(), centre);
    EXPECT_DOUBLE_EQ(pager->deleteBtn()->frame().maxY(), pager->view()->bounds().height() - 26);
    // The request is already out before the loop runs and without any load call from the test, so
    // the pager itself started it.
    EXPECT_EQ(fake.requestsTo("/a.png").size(), 1u);
    kit::RunLoop::main().runUntilIdle();
    auto page = kit::testing::UiDriver(pager->view()).findByType<SlidePhotoViewCell>();
    ASSERT_TRUE(page);
    ASSERT_TRUE(pictureIn(page)->image());
    EXPECT_EQ(pictureIn(page)->image()->size().width, 20);

    // A fresh pager is used so that buttons made for type 0 cannot linger into this check.
    auto plain = MoreSlidePhotoViewController::initWithPhotoList({ photo }, "", 0);
    plain->setBtnType(1);
    EXPECT_FALSE(plain->slideBtn());
    EXPECT_FALSE(plain->deleteBtn());
}

} // namespace
} // namespace zelmora
