#include "kit/media/ImageResampler.h"

#include "kit/media/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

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

// Noise in every channel, so that each tap's weight and each rounding step counts; `clear` mixes in
// translucent and fully clear pixels.
Image noise(int width, int height, bool clear)
{
    Image image(width, height, 1);
    std::uint32_t state = 2463534242u;
    for (auto& byte : image.rgba()) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    for (size_t i = 3; i < image.rgba().size(); i += 4) {
        if (!clear)
            image.rgba()[i] = 255;
        else if (i % 28 == 3)
            image.rgba()[i] = 0;
    }
    return image;
}

std::uint64_t digest(const std::uint8_t* bytes, size_t size)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

std::uint64_t digest(const kit::media::Layer& layer)
{
    return digest(reinterpret_cast<const std::uint8_t*>(layer.rgba.data()), layer.rgba.size() * sizeof(float));
}

TEST(ImageResampler, scaledAndResampledPixelsStayExactlyAsRecorded)
{
    // Avatars and drawn pictures must not shift by a unit when the resampler is reworked, and the
    // tests above allow half a unit. Each case records a digest of the exact output: the avatar's
    // sizes, opaque and translucent, every column tap count the shrinking path special-cases, and
    // enlarging. A deliberate change of the pixels records new digests.
    struct Case {
        int width, height, toWidth, toHeight;
        bool clear;
        std::uint64_t scaled, layer;
    };
    for (auto c : { Case { 160, 240, 110, 135, false, 0xae72fa9404e8ad47ull, 0x5f90b765f04d76a4ull },
             Case { 160, 240, 110, 135, true, 0xfc52fe46f71896afull, 0x90f874028b51442full },
             Case { 64, 64, 63, 17, false, 0xbda3157e116483c2ull, 0x98c56f7cd21327a5ull },
             Case { 37, 23, 13, 9, true, 0xf27508dab7530e4full, 0x6a7d61ab300e9833ull },
             Case { 64, 48, 5, 4, true, 0xb367fd93d5b16354ull, 0xe2a257ef2d7ff422ull },
             Case { 23, 37, 40, 50, true, 0x34fc7dd2cd94753full, 0xea5843cce8fce599ull },
             Case { 90, 20, 30, 45, false, 0x568caa9e2111f0d9ull, 0x6d1aa5f155256ae7ull } }) {
        auto image = noise(c.width, c.height, c.clear);
        auto scaled = kit::media::ImageResampler::scaled(image, c.toWidth, c.toHeight);
        ASSERT_TRUE(scaled);
        auto layer = kit::media::ImageResampler::resample(image,
            { 0, 0, static_cast<double>(c.width), static_cast<double>(c.height) },
            { 0, 0, static_cast<double>(c.toWidth), static_cast<double>(c.toHeight) }, c.toWidth, c.toHeight);
        auto name = std::to_string(c.width) + "x" + std::to_string(c.height) + " to " + std::to_string(c.toWidth) + "x"
            + std::to_string(c.toHeight) + (c.clear ? ", translucent" : ", opaque");
        EXPECT_EQ(digest(scaled->rgba().data(), scaled->rgba().size()), c.scaled) << name;
        EXPECT_EQ(digest(layer), c.layer) << name;
    }
    // Sources reaching past the raster: the edge row is every tap of several target rows in turn.
    struct Past {
        kit::ui::Rect source, target;
        std::uint64_t layer;
    };
    auto image = noise(40, 90, true);
    for (auto c : { Past { { 0, -3, 40, 93 }, { 0, 0, 20, 93 }, 0xef458c29e68af0d6ull },
             Past { { 0, 0, 40, 120 }, { 0, 0, 13, 40 }, 0x692077dc644c6a11ull } }) {
        auto layer = kit::media::ImageResampler::resample(image, c.source, c.target, 20, 96);
        EXPECT_EQ(digest(layer), c.layer) << "from row " << c.source.minY() << " to " << c.source.maxY();
    }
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
