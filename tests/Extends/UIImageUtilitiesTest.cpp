#include "Extends/UIImage+Resize.h"
#include "Extends/UIImage+Utility.h"

#include "kit/media/Image.h"
#include "kit/media/ImageFilters.h"
#include "kit/media/ScreenScale.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace zelmora {
namespace {

using kit::ui::Rect;
using kit::ui::Size;

// Four vertical stripes a quarter of the width each: red, green, blue, white.
std::shared_ptr<kit::ui::Image> stripes(int width, int height)
{
    static const std::array<std::array<std::uint8_t, 4>, 4> colours { { { 255, 0, 0, 255 }, { 0, 255, 0, 255 },
        { 0, 0, 255, 255 }, { 255, 255, 255, 255 } } };
    auto image = std::make_shared<kit::ui::Image>(width, height, 1);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            std::copy_n(colours[static_cast<size_t>(x * 4 / width)].begin(), 4,
                &image->rgba()[static_cast<size_t>(y * width + x) * 4]);
    return image;
}

// The stripe colours met along the middle row at the given x positions in points.
std::string coloursAt(const kit::ui::Image& image, std::initializer_list<double> xs)
{
    std::string seen;
    for (double x : xs) {
        auto p = image.pixelAt(static_cast<int>(x * image.scale()), image.pixelHeight() / 2);
        seen += p[0] && p[1] ? 'W' : p[0] ? 'R' : p[1] ? 'G' : 'B';
    }
    return seen;
}

class UIImageUtilitiesTest : public ::testing::Test {
protected:
    UIImageUtilitiesTest() { kit::media::setMainScreenScale(2); }
    ~UIImageUtilitiesTest() override { kit::media::setMainScreenScale(m_scale); }

private:
    double m_scale = kit::media::mainScreenScale();
};

TEST_F(UIImageUtilitiesTest, resizeGeometryStretchesFitsAndFillsOnWholePoints)
{
    struct Case {
        Size source;
        Size target;
        bool preserve;
        bool trim;
        Size canvas;
        Rect drawRect;
    };
    const Case cases[] = {
        { { 100, 50 }, { 50, 50 }, false, false, { 50, 50 }, { 0, 0, 50, 50 } }, // Stretched.
        { { 100, 50 }, { 50, 50 }, false, true, { 50, 50 }, { 0, 0, 50, 50 } },  // Trim alone changes nothing.
        { { 100, 50 }, { 50, 50 }, true, false, { 50, 25 }, { 0, 0, 50, 25 } },  // Fitted: smaller on one side.
        { { 100, 50 }, { 50, 50 }, true, true, { 50, 50 }, { -25, 0, 100, 50 } }, // Filled, overflow cut off.
        { { 50, 100 }, { 60, 40 }, true, false, { 20, 40 }, { 0, 0, 20, 40 } },
        { { 50, 100 }, { 60, 40 }, true, true, { 60, 40 }, { 0, -40, 60, 120 } },
        { { 70, 30 }, { 50, 50 }, true, false, { 50, 22 }, { 0, 0, 50, 22 } },    // 21.43 rounded up.
        { { 70, 30 }, { 50, 50 }, true, true, { 50, 50 }, { -34, 0, 118, 50 } },  // -33.3 .. 83.3 widened outwards.
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.source.width) + "x" + std::to_string(c.source.height) + " to "
            + std::to_string(c.target.width) + "x" + std::to_string(c.target.height) + " " + std::to_string(c.preserve)
            + std::to_string(c.trim));
        auto geometry = resizeGeometryForSize(c.source, c.target, c.preserve, c.trim);
        ASSERT_TRUE(geometry);
        EXPECT_EQ(geometry->canvas, c.canvas);
        EXPECT_EQ(geometry->drawRect, c.drawRect);
    }
    EXPECT_FALSE(resizeGeometryForSize({ 100, 50 }, { 50, 0.5 }, true, true));
    EXPECT_FALSE(resizeGeometryForSize({ 0.5, 50 }, { 50, 50 }, false, false));
}

TEST_F(UIImageUtilitiesTest, resizedImagesAtTheScreenScaleAndTheShortCuts)
{
    auto source = stripes(100, 50);
    struct Case {
        bool preserve;
        bool trim;
        Size size;
        const char* colours; // At x = 6, 18, 31 and 43 points.
    };
    for (auto c : { Case { false, false, { 50, 50 }, "RGBW" }, Case { true, false, { 50, 25 }, "RGBW" },
             Case { true, true, { 50, 50 }, "GGBB" } }) {
        SCOPED_TRACE(c.colours);
        auto resized = rvk_imageByResizingToSize(source, { 50, 50 }, c.preserve, c.trim);
        ASSERT_TRUE(resized);
        EXPECT_EQ(resized->size(), c.size);
        EXPECT_EQ(resized->scale(), 2);
        EXPECT_EQ(coloursAt(*resized, { 6, 18, 31, 43 }), c.colours);
    }
    EXPECT_FALSE(rvk_imageByResizingToSize(source, { 50, 0.5 }, false, false));
    EXPECT_FALSE(rvk_imageByResizingToSize(nullptr, { 50, 50 }, false, false));
}

// A picture in the target's shape is redrawn too when it has more pixels than the target at the
// screen's scale: a huge one in a tile's shape must not stay huge.
TEST_F(UIImageUtilitiesTest, aPictureInTheTargetsShapeComesOutAtTheTargetsPixels)
{
    struct Case {
        int width, height;
        double scale;
        Size target;
        bool receiver;
    };
    const Case cases[] = {
        { 100, 50, 1, { 100, 50 }, true },   // Fewer pixels than the screen's.
        { 200, 100, 2, { 100, 50 }, true },  // Just the screen's pixels.
        { 100, 50, 1, { 60, 30 }, true },    // Larger in points, not in pixels: the platform's own.
        { 300, 150, 3, { 100, 50 }, false }, // The size, but more pixels than the screen shows.
        { 1040, 1500, 1, { 104, 150 }, false },
        { 250, 125, 1, { 60, 30 }, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + "@" + std::to_string(c.scale));
        auto source = std::make_shared<kit::ui::Image>(c.width, c.height, c.scale);
        for (auto [preserve, trim] : { std::pair { false, false }, { true, false }, { true, true } }) {
            auto resized = rvk_imageByResizingToSize(source, c.target, preserve, trim);
            ASSERT_TRUE(resized);
            EXPECT_EQ(resized == source, c.receiver);
            if (!c.receiver) {
                EXPECT_EQ(resized->size(), c.target);
                EXPECT_EQ(resized->pixelWidth(), int(c.target.width * 2));
            }
        }
    }
}

// The image geometry component the photo pickers use: exactly the target size at scale 1, scaled by
// the larger factor, centred, overflow cut off, without widening to whole points.
TEST_F(UIImageUtilitiesTest, fillingASizeCentresAndCutsOffAtScaleOne)
{
    using kit::media::ImageFilters;
    using kit::media::ResizeMode;
    EXPECT_EQ(ImageFilters::resizeGeometry({ 70, 30 }, { 50, 50 }, ResizeMode::AspectFill).drawRect,
        (Rect { 25 - 70 * 50.0 / 30 / 2, 0, 70 * 50.0 / 30, 50 }));
    auto filled = ImageFilters::resizedImage(*stripes(100, 50), { 50, 50 }, ResizeMode::AspectFill, 1);
    ASSERT_TRUE(filled);
    EXPECT_EQ(filled->size(), (Size { 50, 50 }));
    EXPECT_EQ(filled->scale(), 1);
    EXPECT_EQ(coloursAt(*filled, { 6, 18, 31, 43 }), "GGBB");
}

TEST_F(UIImageUtilitiesTest, eachBitOfTheCornerMaskRoundsItsOwnCorner)
{
    kit::ui::Image opaque(80, 60, 2, std::vector<std::uint8_t>(80 * 60 * 4, 255)); // 40 x 30 points.
    struct Case {
        int32_t mask;
        const char* corners; // The corners that come out transparent.
    };
    const Case cases[] = {
        { 0, "none" }, { 1, "top-left" }, { 2, "top-right" }, { 4, "bottom-right" }, { 8, "bottom-left" }, { 15, "all four" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        auto rounded = roundedRectWith(opaque, 10, c.mask);
        ASSERT_TRUE(rounded);
        EXPECT_EQ(rounded->size(), (Size { 40, 30 }));
        EXPECT_EQ(rounded->scale(), 1);
        bool tl = rounded->pixelAt(0, 0)[3] == 0, tr = rounded->pixelAt(39, 0)[3] == 0;
        bool br = rounded->pixelAt(39, 29)[3] == 0, bl = rounded->pixelAt(0, 29)[3] == 0;
        int32_t cutMask = (tl ? 1 : 0) | (tr ? 2 : 0) | (br ? 4 : 0) | (bl ? 8 : 0);
        EXPECT_EQ(cutMask, c.mask) << c.corners;
        EXPECT_EQ(rounded->pixelAt(20, 15)[3], 255);
        EXPECT_EQ(rounded->pixelAt(5, 15)[3], 255); // The straight edges stay.
    }
    kit::ui::Image odd(81, 61, 2, std::vector<std::uint8_t>(81 * 61 * 4, 255));
    EXPECT_EQ(roundedRectWith(odd, 4, 15)->size(), (Size { 40, 30 })); // Points truncated.
    EXPECT_FALSE(roundedRectWith(kit::ui::Image(1, 1, 2), 4, 15));
}

TEST_F(UIImageUtilitiesTest, greyImageDropsAlphaAtScaleOne)
{
    auto grey = grayImage(*stripes(8, 4));
    ASSERT_TRUE(grey);
    EXPECT_EQ(grey->size(), (Size { 8, 4 }));
    EXPECT_EQ(grey->pixelAt(0, 0), (std::array<std::uint8_t, 4> { 76, 76, 76, 255 }));
}

} // namespace
} // namespace zelmora
