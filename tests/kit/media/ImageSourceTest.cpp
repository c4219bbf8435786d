#include "kit/media/ImageEncoder.h"
#include "kit/media/ImageSource.h"

#include "GifWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using kit::media::ImageEncoder;
using kit::media::ImageFormat;
using kit::media::ImageSource;
using kit::ui::Image;

namespace {

const std::vector<std::uint8_t> PALETTE { 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255 };

std::shared_ptr<Image> smoothImage(int width, int height)
{
    auto image = std::make_shared<Image>(width, height, 1);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            auto* p = &image->rgba()[static_cast<size_t>(y * width + x) * 4];
            p[0] = static_cast<std::uint8_t>(x * 255 / (width - 1));
            p[1] = static_cast<std::uint8_t>(y * 255 / (height - 1));
            p[2] = 128;
            p[3] = 255;
        }
    }
    return image;
}

double meanError(const Image& a, const Image& b)
{
    double sum = 0;
    for (size_t i = 0; i < a.rgba().size(); ++i)
        sum += std::abs(int(a.rgba()[i]) - int(b.rgba()[i]));
    return sum / static_cast<double>(a.rgba().size());
}

} // namespace

TEST(ImageSource, pngRoundTripKeepsEveryPixelAndAlpha)
{
    Image image(3, 2, 1, { 255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 1, 2, 3, 4, 9, 8, 7, 255, 50, 60, 70, 80 });
    auto png = ImageEncoder::pngRepresentation(image);
    EXPECT_EQ(ImageSource::formatOf(png), ImageFormat::Png);
    auto decoded = ImageSource::create(png, 2);
    ASSERT_FALSE(decoded.isError());
    ASSERT_EQ(decoded.value().count(), 1u);
    const auto& frame = *decoded.value().frame(0).image;
    EXPECT_EQ(frame.rgba(), image.rgba());
    EXPECT_EQ(frame.size(), (kit::ui::Size { 1.5, 1 }));
}

TEST(ImageSource, jpegRoundTripAtQualityPointNineStaysClose)
{
    auto image = smoothImage(64, 48);
    auto jpeg = ImageEncoder::jpegRepresentation(*image, 0.9);
    EXPECT_EQ(ImageSource::formatOf(jpeg), ImageFormat::Jpeg);
    auto decoded = Image::imageWithData(jpeg);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixelWidth(), 64);
    EXPECT_EQ(decoded->pixelHeight(), 48);
    EXPECT_LT(meanError(*decoded, *image), 2.0);
    EXPECT_LT(ImageEncoder::jpegRepresentation(*image, 0.1).size(), jpeg.size());
}

TEST(ImageSource, jpegDropsAlphaOverBlack)
{
    Image image(8, 8, 1);
    for (size_t i = 0; i < image.rgba().size(); i += 4) {
        image.rgba()[i] = 255;
        image.rgba()[i + 3] = 0; // Transparent red.
    }
    auto decoded = Image::imageWithData(ImageEncoder::jpegRepresentation(image, 1.0));
    ASSERT_TRUE(decoded);
    auto pixel = decoded->pixelAt(4, 4);
    EXPECT_LE(pixel[0], 4);
    EXPECT_EQ(pixel[3], 255);
}

TEST(ImageSource, gifFramesCarryThePlatformsClampedDelays)
{
    struct Case {
        const char* name;
        std::vector<std::optional<int>> hundredths;
        std::vector<double> delays;
        std::vector<double> unclamped;
    };
    const Case cases[] = {
        { "explicit delays", { 10, 20, 30 }, { 0.1, 0.2, 0.3 }, { 0.1, 0.2, 0.3 } },
        { "no delays", { std::nullopt, std::nullopt, std::nullopt }, { 0.1, 0.1, 0.1 }, { 0, 0, 0 } },
        { "tiny delays", { 0, 1, 2 }, { 0.1, 0.1, 0.02 }, { 0, 0.01, 0.02 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<testing_gif::Frame> frames;
        for (size_t i = 0; i < c.hundredths.size(); ++i)
            frames.push_back({ std::vector<std::uint8_t>(4, static_cast<std::uint8_t>(i)), c.hundredths[i] });
        auto source = ImageSource::create(testing_gif::writeGif(2, 2, PALETTE, frames));
        ASSERT_FALSE(source.isError()) << source.error().message;
        EXPECT_EQ(source.value().format(), ImageFormat::Gif);
        ASSERT_EQ(source.value().count(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            const auto& frame = source.value().frame(i);
            EXPECT_NEAR(frame.delay, c.delays[i], 1e-9) << i;
            EXPECT_NEAR(frame.unclampedDelay, c.unclamped[i], 1e-9) << i;
            auto pixel = frame.image->pixelAt(1, 1);
            EXPECT_EQ((std::vector<int> { pixel[0], pixel[1], pixel[2], pixel[3] }),
                (std::vector<int> { PALETTE[i * 3], PALETTE[i * 3 + 1], PALETTE[i * 3 + 2], 255 }));
        }
    }
}

TEST(ImageSource, gifAsAStillImageIsItsFirstFrame)
{
    auto gif = testing_gif::writeGif(2, 1, PALETTE, { { { 1, 3 }, 10 }, { { 0, 0 }, 10 } });
    auto image = Image::imageWithData(gif);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelAt(0, 0), (std::array<std::uint8_t, 4> { 0, 255, 0, 255 }));
    EXPECT_EQ(image->pixelAt(1, 0), (std::array<std::uint8_t, 4> { 255, 255, 255, 255 }));
}

TEST(ImageSource, bytesThatAreNoImageGiveAnError)
{
    auto png = ImageEncoder::pngRepresentation(*smoothImage(16, 16));
    const std::string cases[] = { "", "not an image at all", png.substr(0, png.size() / 2), "GIF89a\x01" };
    for (const auto& bytes : cases) {
        SCOPED_TRACE(bytes.size());
        EXPECT_TRUE(ImageSource::create(bytes).isError());
        EXPECT_EQ(Image::imageWithData(bytes), nullptr);
    }
}
