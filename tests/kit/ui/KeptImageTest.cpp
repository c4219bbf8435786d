/*
 * Checks how many pixels of a picture the views, buttons and layers hold on to: enough to show it
 * at the screen's scale, while its size in points stays that of the original. Tests set a frame,
 * hand over a picture and compare the pixel size of what is read back, as text such as "104x150",
 * with numbers worked out by hand. When a frame changes later, a layout pass has to run before the
 * picture is read again. One test also compares drawn pixels, so that the smaller copy is known to
 * look like the whole picture scaled down.
 */
#include "kit/media/Image.h"
#include "kit/media/ImageResampler.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Layer.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/ViewPainter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace kit::ui;

namespace {

// On the default phone: 320 x 568 points at scale 2.
struct KeptImageTest : ::testing::Test {
    // GoogleTest builds a new fixture for each test, so this member is constructed before the body
    // runs and destroyed after it.
    kit::testing::UiPlatformReset platform;
};

// A picture whose every pixel differs from its neighbours, so that a scaled copy shows.
std::shared_ptr<Image> gradient(int width, int height, double scale = 1)
{
    auto image = std::make_shared<Image>(width, height, scale);
    auto* rgba = image->rgba().data();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            auto* pixel = rgba + (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
            // Multiplying before dividing keeps the integer ramp: x / width alone would be 0 in
            // every column. At width 400, columns 0 and 1 still both give 0 here, and it is the
            // third channel that tells them apart.
            pixel[0] = static_cast<std::uint8_t>(x * 255 / width);
            pixel[1] = static_cast<std::uint8_t>(y * 255 / height);
            pixel[2] = static_cast<std::uint8_t>((x + y) % 256);
            pixel[3] = 255;
        }
    }
    return image;
}

std::shared_ptr<Image> plain(int width, int height)
{
    return std::make_shared<Image>(width, height, 1);
}

std::string pixels(const std::shared_ptr<Image>& image)
{
    return image ? std::to_string(image->pixelWidth()) + "x" + std::to_string(image->pixelHeight()) : "none";
}

} // namespace

// The kept size is the shown size in points times 2, never more than the picture has. Filling 10 x
// 10 with 200 x 100 scales by 0.1 to 20 x 10 points, so 40x20; fitting scales by 0.05, so 20x10.
// The sliver has fewer rows than the view needs, yet its long side stops at the screen's 568 x 2 =
// 1136, which leaves 10 x 1136 / 20000, under one row, kept as 1.
TEST_F(KeptImageTest, anImageViewKeepsWhatItsContentModeShowsAtTheScreensScale)
{
    struct Case {
        const char* name;
        ContentMode mode;
        Rect frame;
        int width, height;
        double scale;
        const char* kept;
    };
    const Case cases[] = {
        { "a huge picture in a featured tile's shape", ContentMode::ScaleToFill, { 0, 0, 52, 75 }, 1040, 1500, 1,
            "104x150" },
        { "filled: the overflow is kept", ContentMode::ScaleAspectFill, { 0, 0, 10, 10 }, 200, 100, 1, "40x20" },
        { "fitted", ContentMode::ScaleAspectFit, { 0, 0, 10, 10 }, 200, 100, 1, "20x10" },
        { "at its own size, finer than the screen", ContentMode::Center, { 0, 0, 10, 10 }, 100, 100, 4, "50x50" },
        { "at its own size, coarser than the screen", ContentMode::Center, { 0, 0, 10, 10 }, 20, 20, 1, "20x20" },
        { "smaller than the view", ContentMode::ScaleToFill, { 0, 0, 100, 100 }, 150, 150, 1, "150x150" },
        { "a sliver stretched over a square", ContentMode::ScaleToFill, { 0, 0, 100, 100 }, 20000, 10, 1, "1136x1" },
        { "no size yet: the screen's", ContentMode::ScaleToFill, {}, 1280, 2272, 1, "640x1136" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = ImageView::create(c.frame);
        view->setContentMode(c.mode);
        auto picture = std::make_shared<Image>(c.width, c.height, c.scale);
        view->setImage(picture);
        EXPECT_EQ(pixels(view->image()), c.kept);
        EXPECT_NEAR(view->image()->size().width, picture->size().width, 1e-9); // Laid out as the picture.
        // One pixel of the kept copy can be many points tall, because the copy's scale drops to
        // hold the width. The sliver's scale is 1136 / 20000, so its single row measures about
        // 17.6 points against the original 10.
        EXPECT_NEAR(view->image()->size().height, picture->size().height, 1 / view->image()->scale()); // A pixel.
    }
}

TEST_F(KeptImageTest, keptPicturesDrawAsTheWholeOnesDid)
{
    auto picture = gradient(400, 600);
    auto view = ImageView::create({ 0, 0, 10, 15 });
    view->setImage(picture);
    ASSERT_EQ(pixels(view->image()), "20x30");
    auto drawn = ViewPainter::ofView(*view, 2);
    // The reference is the whole picture resampled straight to the drawn size. A difference of one
    // level per channel is allowed for rounding.
    auto whole = kit::media::ImageResampler::scaled(*picture, 20, 30);
    ASSERT_EQ(pixels(drawn), pixels(whole));
    int worst = 0;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 20; ++x) {
            auto a = drawn->pixelAt(x, y), b = whole->pixelAt(x, y);
            for (size_t channel = 0; channel < 4; ++channel)
                worst = std::max(worst, std::abs(int(a[channel]) - int(b[channel])));
        }
    }
    EXPECT_LE(worst, 1);
}

TEST_F(KeptImageTest, aViewThatGrowsTakesThePixelsAgainWhileTheyAreHeld)
{
    auto view = ImageView::create({ 0, 0, 50, 50 });
    auto picture = plain(1000, 1000);
    view->setImage(picture);
    // The layout pass must come between the new frame and the reading, since that is when the view
    // is given the chance to choose its pixels again.
    auto keptAtSide = [&](double side) {
        view->setFrame({ 0, 0, side, side });
        view->layoutIfNeeded();
        return pixels(view->image());
    };
    EXPECT_EQ(pixels(view->image()), "100x100");
    EXPECT_EQ(keptAtSide(200), "400x400");
    EXPECT_EQ(keptAtSide(50), "100x100");
    picture.reset(); // The view alone is left with the picture: it keeps what it has.
    EXPECT_EQ(keptAtSide(200), "100x100");
    // Shrinking needs no original: the 100x100 copy still has more than the 50x50 now shown.
    EXPECT_EQ(keptAtSide(25), "50x50");
}

// The need is 100 points x zoom 2 x screen scale 2 = 400 pixels. The view joins the scroll view
// before it gets its picture, so the zoom limit is already known then.
TEST_F(KeptImageTest, aViewAScrollViewZoomsKeepsThePixelsOfItsLargestZoom)
{
    auto scrollView = ScrollView::create({ 0, 0, 100, 100 });
    scrollView->setMaximumZoomScale(2);
    auto view = ImageView::create({ 0, 0, 100, 100 });
    scrollView->addSubview(view);
    view->setImage(plain(1000, 1000));
    EXPECT_EQ(pixels(view->image()), "400x400");
}

TEST_F(KeptImageTest, animationFramesButtonsAndLayersKeepNoMoreEither)
{
    auto view = ImageView::create({ 0, 0, 50, 50 });
    // Each frame is cut down by itself, so the 60x60 one, already below the 100x100 needed, stays
    // whole.
    view->setAnimationImages({ plain(1000, 1000), plain(500, 500), plain(60, 60) });
    ASSERT_EQ(view->animationImages().size(), 3u);
    EXPECT_EQ(pixels(view->animationImages()[0]), "100x100");
    EXPECT_EQ(pixels(view->animationImages()[1]), "100x100");
    EXPECT_EQ(pixels(view->animationImages()[2]), "60x60");

    auto animated = Image::animatedImageWithImages({ plain(1000, 1000), plain(1000, 1000) }, 0.5);
    view->setImage(animated);
    EXPECT_EQ(pixels(view->image()), "100x100");
    ASSERT_EQ(view->image()->images().size(), 2u);
    EXPECT_EQ(pixels(view->image()->images()[1]), "100x100");
    EXPECT_EQ(view->image()->duration(), 0.5);

    auto button = Button::create({ 0, 0, 100, 50 });
    button->setBackgroundImage(plain(1000, 500));
    EXPECT_EQ(pixels(button->backgroundImageForState(ControlState::Normal)), "200x100");
    auto avatar = Button::create({ 0, 0, 80, 80 });
    auto picked = std::make_shared<Image>(1280, 960, 2);
    avatar->setImage(picked);
    // The short side needs 80 x 2 = 160 pixels. 160 / 3 rounds up to 54 steps, giving 54 x 4 = 216
    // by 54 x 3 = 162. Whole steps keep the proportions exact, so the height in points is still
    // 960 / 2 = 480.
    EXPECT_EQ(pixels(avatar->imageForState(ControlState::Normal)), "216x162"); // Whole steps of 4 x 3.
    EXPECT_NEAR(avatar->imageForState(ControlState::Normal)->size().height, 480, 1e-9);
    auto unsized = Button::create();
    unsized->setImage(std::make_shared<Image>(2272, 2272),
        ControlState::Highlighted); // Kept for the screen until sized.
    EXPECT_EQ(pixels(unsized->imageForState(ControlState::Highlighted)), "1136x1136");
    unsized->setFrame({ 0, 0, 40, 40 });
    unsized->layoutIfNeeded();
    // The button is not highlighted here, so pictures of states not on show are cut down at layout
    // too.
    EXPECT_EQ(pixels(unsized->imageForState(ControlState::Highlighted)), "80x80");

    auto layered = View::create({ 0, 0, 50, 50 });
    layered->layer().setContents(plain(1000, 2000));
    // The proportions are kept and both sides must cover 100 pixels, so the width decides and the
    // height ends at 200.
    EXPECT_EQ(pixels(layered->layer().contents()), "100x200");
}
