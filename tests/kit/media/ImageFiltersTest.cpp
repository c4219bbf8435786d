/*
 * Checks ImageFilters against small synthetic images whose results can be worked out by hand:
 * resize geometry first, then the rasters resized by it, then lone-image drawing compared with the
 * same drawing made through an ImageContext, and last blur and grey conversion. Sizes and
 * rectangles are given in points, and the pixel size of a result is points times scale. Several
 * tests also pin what degenerate input yields, which differs between the filters: an empty
 * geometry, a null image or an empty image.
 */
#include "kit/media/ImageFilters.h"

#include "kit/foundation/RunLoop.h"
#include "kit/media/ImageContext.h"

#include <gtest/gtest.h>

using kit::media::ImageFilters;
using kit::media::ResizeGeometry;
using kit::media::ResizeMode;
using kit::ui::Image;
using kit::ui::Rect;
using kit::ui::Size;

namespace kit::media {

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// ResizeGeometry; elsewhere a failed comparison would fall back to the generic printer.
void PrintTo(const ResizeGeometry& g, std::ostream* out)
{
    *out << g.canvas.width << "x" << g.canvas.height << " draw (" << g.drawRect.x() << ", " << g.drawRect.y() << ", "
         << g.drawRect.width() << ", " << g.drawRect.height() << ")";
}

} // namespace kit::media

namespace {

// Left half red, right half blue.
Image halves(int width, int height, double scale)
{
    Image image(width, height, scale);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Rows are packed with no padding, four bytes to a pixel. In a 100-wide image pixel
            // (60, 1) starts at byte (100 + 60) * 4 = 640, and as 60 is not below 50 the byte at
            // offset 2, blue, is set.
            auto* p = &image.rgba()[static_cast<size_t>(y * width + x) * 4];
            p[x < width / 2 ? 0 : 2] = 255;
            p[3] = 255;
        }
    }
    return image;
}

} // namespace

TEST(ImageFilters, resizeGeometryByMode)
{
    struct Case {
        Size source;
        Size target;
        ResizeMode mode;
        ResizeGeometry expected;
    };
    // Fit takes the smaller ratio and shrinks the canvas to the drawn size, so no empty bands
    // remain. Fill takes the larger ratio, keeps the target as canvas and centres the overflow:
    // 640x960 into 110x135 has ratios 0.171875 and 0.140625, so the height becomes 960 * 0.171875
    // = 165 and y is (135 - 165) / 2 = -15. A target half a point wide or a source without width
    // gives an empty geometry.
    const Case cases[] = {
        { { 100, 50 }, { 50, 50 }, ResizeMode::Stretch, { { 50, 50 }, Rect(0, 0, 50, 50) } },
        { { 100, 50 }, { 50, 50 }, ResizeMode::AspectFit, { { 50, 25 }, Rect(0, 0, 50, 25) } },
        { { 100, 50 }, { 50, 50 }, ResizeMode::AspectFill, { { 50, 50 }, Rect(-25, 0, 100, 50) } },
        { { 50, 100 }, { 50, 50 }, ResizeMode::AspectFit, { { 25, 50 }, Rect(0, 0, 25, 50) } },
        { { 50, 100 }, { 50, 50 }, ResizeMode::AspectFill, { { 50, 50 }, Rect(0, -25, 50, 100) } },
        { { 640, 960 }, { 110, 135 }, ResizeMode::AspectFill, { { 110, 135 }, Rect(0, -15, 110, 165) } },
        { { 100, 50 }, { 0.5, 50 }, ResizeMode::Stretch, { {}, Rect() } },
        { { 0, 50 }, { 50, 50 }, ResizeMode::AspectFit, { {}, Rect() } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.mode)) + " " + std::to_string(c.source.width) + "x" + std::to_string(c.source.height));
        EXPECT_EQ(ImageFilters::resizeGeometry(c.source, c.target, c.mode), c.expected);
    }
}

TEST(ImageFilters, resizedImagesAtScalesOneAndTwo)
{
    struct Case {
        ResizeMode mode;
        double scale;
        int pixelWidth;
        int pixelHeight;
    };
    const Case cases[] = {
        { ResizeMode::Stretch, 1, 50, 50 },
        { ResizeMode::AspectFit, 1, 50, 25 },
        { ResizeMode::AspectFill, 1, 50, 50 },
        { ResizeMode::Stretch, 2, 100, 100 },
        { ResizeMode::AspectFit, 2, 100, 50 },
        { ResizeMode::AspectFill, 2, 100, 100 },
    };
    auto source = halves(100, 50, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.mode)) + " @" + std::to_string(c.scale));
        auto resized = ImageFilters::resizedImage(source, { 50, 50 }, c.mode, c.scale);
        ASSERT_TRUE(resized);
        EXPECT_EQ(resized->pixelWidth(), c.pixelWidth);
        EXPECT_EQ(resized->pixelHeight(), c.pixelHeight);
        EXPECT_EQ(resized->scale(), c.scale);
        // Sampled one pixel in from the left and right edges at mid-height, far from the colour
        // boundary in the middle, where scaling may blend red and blue.
        auto left = resized->pixelAt(1, c.pixelHeight / 2), right = resized->pixelAt(c.pixelWidth - 2, c.pixelHeight / 2);
        EXPECT_EQ(left[0], 255);
        EXPECT_EQ(right[2], 255);
        EXPECT_EQ(left[3], 255);
    }
    EXPECT_EQ(ImageFilters::resizedImage(source, { 0.5, 50 }, ResizeMode::Stretch, 1), nullptr);
}

TEST(ImageFilters, aspectFillCropsTheOverflowEvenly)
{
    auto source = halves(100, 50, 1); // Drawn at x = -25: the visible middle is half red, half blue.
    auto filled = ImageFilters::resizedImage(source, { 50, 50 }, ResizeMode::AspectFill, 1);
    int red = 0;
    for (int x = 0; x < 50; ++x)
        red += filled->pixelAt(x, 25)[0] > 128;
    // Nothing is scaled here, so column x shows source column x + 25: columns 0 to 24 are red and
    // 25 to 49 blue. Cropping from one side alone would give 50 or 0.
    EXPECT_EQ(red, 25);
}

TEST(ImageFilters, drawnAloneMatchesTheContextPixelForPixel)
{
    // Shrunk and cut (a photo filling its page), enlarged off-centre, at its own size, partly
    // clear and opaque, at scales one and two, on fractional points; also from an image taken,
    // which is made drawable in its own memory.
    Image clear(97, 61, 1);
    // Each channel steps at its own rate from pixel to pixel: the first is 0, 37, 74, 111 and the
    // second 3, 41, 79, 117. Swapped channels or a shifted row therefore show up, and alpha takes
    // many values between clear and opaque.
    for (size_t i = 0; i < clear.rgba().size(); i += 4) {
        for (size_t c = 0; c < 4; ++c)
            clear.rgba()[i + c] = static_cast<std::uint8_t>((i * (c + 3) / 4 + c * 37) % 256);
    }
    Image opaque = clear;
    for (size_t i = 3; i < opaque.rgba().size(); i += 4)
        opaque.rgba()[i] = 255;
    struct Case {
        const char* name;
        Size canvas;
        Rect rect;
        double scale;
    };
    for (const Image* photo : { &clear, &opaque }) {
        // Rectangles are in points, so at scale 2 the letterboxed one covers 80 by 50.4 pixels
        // starting at y = 14.8, and its top and bottom edges fall inside a pixel row.
        for (auto c : { Case { "shrunk and cut", { 30, 40 }, { -20.5, 0, 64.3, 40 }, 2 },
                 Case { "enlarged", { 50, 30 }, { 3.25, -7, 150, 90 }, 1 },
                 Case { "own size", { 120, 70 }, { 4, 5, 97, 61 }, 1 },
                 Case { "letterboxed", { 40, 40 }, { 0, 7.4, 40, 25.2 }, 2 } }) {
            SCOPED_TRACE(std::string(c.name) + (photo == &opaque ? " opaque" : " partly clear"));
            kit::ui::ImageContext context(c.canvas, false, c.scale);
            context.drawImage(*photo, c.rect);
            auto expected = context.image();
            // Built on its own copy of the bytes, because the image is given away below while the
            // photo must stay intact for the remaining cases.
            auto lone = std::make_shared<Image>(photo->pixelWidth(), photo->pixelHeight(), photo->scale(),
                kit::ui::ImagePixels::copyOf(photo->rgba().data(), photo->rgba().size()));
            for (const auto& drawn : { ImageFilters::drawnAlone(*photo, c.canvas, c.rect, c.scale),
                     ImageFilters::drawnAloneTaking(std::move(lone), c.canvas, c.rect, c.scale) }) {
                ASSERT_TRUE(drawn);
                EXPECT_EQ(drawn->pixelWidth(), expected->pixelWidth());
                EXPECT_EQ(drawn->pixelHeight(), expected->pixelHeight());
                EXPECT_EQ(drawn->scale(), expected->scale());
                EXPECT_TRUE(drawn->rgba() == expected->rgba());
            }
        }
    }
}

// Taking an image changes nothing anybody else can see: not an image still held elsewhere, nor
// a copy sharing its raster.
TEST(ImageFilters, drawnAloneTakingLeavesWhatOthersHoldAlone)
{
    auto photo = std::make_shared<Image>(halves(40, 20, 1));
    const auto before = photo->rgba();
    const Rect rect { 0, 0, 20, 10 };
    auto expected = ImageFilters::drawnAlone(*photo, { 20, 10 }, rect, 1);

    // This test keeps its pointer and uses the photo again below, so the call has to leave the
    // image as it was.
    auto held = ImageFilters::drawnAloneTaking(photo, { 20, 10 }, rect, 1);
    // Must be made before the pointer is moved away. The last check on this copy covers both
    // calls, since damage done by the first would have been copied along.
    Image sharing = *photo;
    auto shared = ImageFilters::drawnAloneTaking(std::move(photo), { 20, 10 }, rect, 1);

    EXPECT_TRUE(held->rgba() == expected->rgba());
    EXPECT_TRUE(shared->rgba() == expected->rgba());
    EXPECT_TRUE(sharing.rgba() == before);
}

// A resize on the main thread (a pin's avatar) keeps no premultiplied copy of its source among
// those kept for what the screen draws again.
TEST(ImageFilters, drawnAloneKeepsNoCopyOfItsSource)
{
    // The rule being tested concerns the main thread, so the test stops if it runs on another one.
    ASSERT_TRUE(kit::RunLoop::main().isLoopThread());
    auto photo = halves(64, 64, 1);
    // The count is static and earlier drawing may have added to it, so it is compared with its
    // value just before the call, not with zero.
    const auto kept = Image::drawnBitmapBytes();
    auto drawn = ImageFilters::drawnAlone(photo, { 16, 16 }, { 0, 0, 16, 16 }, 1);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(Image::drawnBitmapBytes(), kept);
}

TEST(ImageFilters, blurGrowsTheImageBySpreadAndKeepsItsWeight)
{
    Image square(10, 10, 1, std::vector<std::uint8_t>(400, 255));
    auto blurred = ImageFilters::gaussianBlur(square, 3);
    ASSERT_TRUE(blurred);
    EXPECT_EQ(blurred->pixelWidth(), 10 + 2 * 9);
    EXPECT_EQ(blurred->pixelHeight(), 10 + 2 * 9);
    double weight = 0;
    for (int y = 0; y < blurred->pixelHeight(); ++y) {
        for (int x = 0; x < blurred->pixelWidth(); ++x)
            weight += blurred->pixelAt(x, y)[3] / 255.0;
    }
    // The square holds 100 opaque pixels, so the alpha sum should stay near 100; the tolerance
    // leaves room for rounding to whole bytes over 28 * 28 = 784 pixels.
    EXPECT_NEAR(weight, 100, 1.5);
    EXPECT_EQ(blurred->pixelAt(0, 0)[3], 0);
    EXPECT_EQ(blurred->pixelAt(14, 14)[0], 255); // Colour stays white where alpha fades.
    // Columns and rows run from 0 to 27, so the mirror of (5, 14) through the centre is (27 - 5,
    // 27 - 14) = (22, 13).
    EXPECT_EQ(blurred->pixelAt(5, 14), blurred->pixelAt(22, 13)); // Symmetric about the centre.
    EXPECT_EQ(ImageFilters::gaussianBlur(square, 0)->rgba(), square.rgba());
    // An empty source gives an empty image, not null, so callers can read its size.
    EXPECT_EQ(ImageFilters::gaussianBlur(Image(0, 0, 1), 3)->pixelWidth(), 0);
}

TEST(ImageFilters, greyConversionWeighsChannelsAndDropsAlpha)
{
    Image source(4, 1, 2, { 255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 0 });
    auto gray = ImageFilters::grayImage(Image(4, 2, 1, std::vector<std::uint8_t>(32, 255)));
    ASSERT_TRUE(gray);
    EXPECT_FALSE(gray->hasAlpha());
    // The same four pixels at scale 1 measure 4 by 1 points, which is large enough to convert.
    auto colours = ImageFilters::grayImage(Image(4, 1, 1, source.rgba()));
    // These agree with the usual luma weights 0.299, 0.587 and 0.114: times 255 they give 76.2,
    // 149.7 and 29.1 before rounding. The last pixel is white with zero alpha, so its colour
    // counts for nothing, yet the result is still opaque.
    const int expected[] = { 76, 150, 29, 0 }; // The transparent pixel turns black.
    for (int x = 0; x < 4; ++x) {
        SCOPED_TRACE(x);
        auto p = colours->pixelAt(x, 0);
        EXPECT_EQ(p[0], expected[x]);
        EXPECT_EQ(p[1], p[0]);
        EXPECT_EQ(p[3], 255);
    }
    EXPECT_EQ(ImageFilters::grayImage(source), nullptr); // 2 × 0.5 points: below one point high.
}
