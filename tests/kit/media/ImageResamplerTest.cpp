#include "kit/media/ImageResampler.h"

#include "kit/media/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

using kit::ui::Image;

namespace {

std::uint8_t* pixelAt(Image& image, int x, int y)
{
    return &image.rgba()[static_cast<size_t>(y * image.pixelWidth() + x) * 4];
}

// Every channel a different function of the position, so a column or row taken from the wrong
// place shows.
Image gradient(int width, int height)
{
    Image image(width, height, 1);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            auto* p = pixelAt(image, x, y);
            p[0] = static_cast<std::uint8_t>(x * 255 / (width - 1));
            p[1] = static_cast<std::uint8_t>(y * 255 / (height - 1));
            p[2] = static_cast<std::uint8_t>((x * 7 + y * 13) % 256);
            p[3] = 255;
        }
    }
    return image;
}

// The exact area average of one channel of an opaque image, in doubles.
double areaAverage(Image& image, int channel, double x0, double y0, double x1, double y1)
{
    double sum = 0, area = 0;
    for (int y = static_cast<int>(y0); y < y1; ++y) {
        for (int x = static_cast<int>(x0); x < x1; ++x) {
            double covered = (std::min(x1, x + 1.0) - std::max(x0, 1.0 * x))
                * (std::min(y1, y + 1.0) - std::max(y0, 1.0 * y));
            sum += pixelAt(image, x, y)[channel] * covered;
            area += covered;
        }
    }
    return sum / area;
}

TEST(ImageResampler, shrinkingAnOpaqueImageAveragesTheAreaEachPixelCovers)
{
    // The avatar's own sizes: a quarter-size photo brought to 110 x 135, and uneven ratios.
    struct Case {
        int width, height, toWidth, toHeight;
    };
    for (auto c : { Case { 160, 240, 110, 135 }, Case { 37, 23, 5, 4 }, Case { 64, 64, 63, 17 } }) {
        auto image = gradient(c.width, c.height);
        auto scaled = kit::media::ImageResampler::scaled(image, c.toWidth, c.toHeight);
        ASSERT_TRUE(scaled);
        double sx = 1.0 * c.width / c.toWidth, sy = 1.0 * c.height / c.toHeight;
        for (int y = 0; y < c.toHeight; ++y) {
            for (int x = 0; x < c.toWidth; ++x) {
                for (int channel = 0; channel < 4; ++channel) {
                    double expected = areaAverage(image, channel, x * sx, y * sy, (x + 1) * sx, (y + 1) * sy);
                    ASSERT_NEAR(pixelAt(*scaled, x, y)[channel], expected, 0.51)
                        << c.width << "x" << c.height << " to " << c.toWidth << "x" << c.toHeight << " at " << x << ","
                        << y;
                }
            }
        }
    }
}

TEST(ImageResampler, shrinkingWeighsColourByAlphaSoClearPixelsLendNoColour)
{
    // Left column clear red, right column opaque blue: the average is half-covered pure blue.
    Image image(2, 2, 1);
    for (int y = 0; y < 2; ++y) {
        auto* clear = pixelAt(image, 0, y);
        clear[0] = 255;
        auto* blue = pixelAt(image, 1, y);
        blue[2] = 255;
        blue[3] = 255;
    }
    auto scaled = kit::media::ImageResampler::scaled(image, 1, 1);
    ASSERT_TRUE(scaled);
    auto* p = pixelAt(*scaled, 0, 0);
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[2], 255);
    EXPECT_NEAR(p[3], 127.5, 0.5);
}

TEST(ImageResampler, bandsHoldAtMostTheirRowsAndTogetherAreTheWholeLayer)
{
    // Shrinking, enlarging, drawn at its own size, and each hanging off an edge of the canvas.
    struct Case {
        const char* name;
        kit::ui::Rect target;
    };
    auto image = gradient(40, 90);
    const int canvasWidth = 60, canvasHeight = 70, rows = 8;
    for (auto c : { Case { "shrunk", { 3, 2, 20, 45 } }, Case { "enlarged", { 0, 0, 55, 66 } },
             Case { "own size", { 5, 1, 40, 90 } }, Case { "off the top", { 2.4, -17.6, 30, 60 } },
             Case { "past the bottom right", { 30, 40, 80, 120 } } }) {
        kit::ui::Rect source { 0, 0, 40, 90 };
        auto whole = kit::media::ImageResampler::resample(image, source, c.target, canvasWidth, canvasHeight);
        ASSERT_FALSE(whole.isEmpty()) << c.name;
        int nextRow = whole.y;
        kit::media::ImageResampler::resampleInBands(image, source, c.target, canvasWidth, canvasHeight, rows,
            [&](kit::media::Layer&& band) {
                EXPECT_EQ(band.y, nextRow) << c.name;
                EXPECT_LE(band.height, rows) << c.name;
                EXPECT_EQ(band.x, whole.x) << c.name;
                ASSERT_EQ(band.width, whole.width) << c.name;
                ASSERT_EQ(band.rgba.size(), static_cast<size_t>(band.width * band.height) * 4) << c.name;
                auto offset = static_cast<size_t>((band.y - whole.y) * whole.width) * 4;
                ASSERT_LE(offset + band.rgba.size(), whole.rgba.size()) << c.name;
                EXPECT_TRUE(std::equal(band.rgba.begin(), band.rgba.end(),
                    whole.rgba.begin() + static_cast<std::ptrdiff_t>(offset)))
                    << c.name << " at row " << band.y;
                nextRow += band.height;
            });
        EXPECT_EQ(nextRow, whole.y + whole.height) << c.name;
    }
}

} // namespace
