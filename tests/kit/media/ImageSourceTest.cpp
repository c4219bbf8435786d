/*
 * Checks image decoding against files built in memory. Most tests encode known pixels with
 * ImageEncoder, writeGif, libpng or TurboJPEG, pass the bytes to ImageSource::create,
 * createReduced or Image::imageWithData, and compare the resulting sizes, pixels, delays or
 * errors. The GIF tests share one palette, so a frame is written as colour indices and read back
 * as that palette's colours. The size-limit tests take small valid files and make their headers
 * claim more, which lets them ask for huge pictures without building any. Lossy or rescaled
 * results are held to a mean error or a threshold, lossless ones to exact bytes.
 */
#include "kit/media/ImageEncoder.h"
#include "kit/media/ImageSource.h"

#include "GifWriter.h"

#include "kit/media/ImageResampler.h"

#include <gtest/gtest.h>
#include <png.h>
#include <turbojpeg.h>
#include <zlib.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>

using kit::media::ImageEncoder;
using kit::media::ImageFormat;
using kit::media::ImageSource;
using kit::ui::Image;

namespace {

// Red, green, blue and white, three bytes each, so index i starts at byte 3 * i. The expected
// colours in the GIF tests rely on this order.
const std::vector<std::uint8_t> PALETTE { 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255 };

// Red climbs from 0 to 255 across and green does the same downwards, which JPEG keeps with little
// loss. Dividing by width - 1 and height - 1 makes the last column and row reach exactly 255, and
// means both sides must be at least 2.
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

// Mean absolute difference per byte, alpha included. Where both pictures are opaque the alpha
// bytes add nothing, so a result of 2.0 stands for about 2.67 per colour channel. The loop runs
// over a's length, so b must hold at least as many bytes.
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
    // Straight alpha has to survive here: a trip through premultiplied pixels would turn the clear
    // blue (0, 0, 255, 0) black and round the faint (1, 2, 3, 4).
    Image image(3, 2, 1, { 255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 1, 2, 3, 4, 9, 8, 7, 255, 50, 60, 70, 80 });
    auto png = ImageEncoder::pngRepresentation(image);
    EXPECT_EQ(ImageSource::formatOf(png), ImageFormat::Png);
    auto decoded = ImageSource::create(png, 2);
    ASSERT_FALSE(decoded.isError());
    ASSERT_EQ(decoded.value().count(), 1u);
    const auto& frame = *decoded.value().frame(0).image;
    EXPECT_EQ(frame.rgba(), image.rgba());
    // The scale of 2 passed to create divides the pixel size: 3 x 2 pixels are 1.5 x 1 points.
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
    // A lower quality must give a smaller file, which shows that the argument reaches the
    // compressor.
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
    // Red at alpha 0 over black is 0. Merely discarding the alpha byte would leave red near 255;
    // the margin of 4 is for JPEG's rounding.
    EXPECT_LE(pixel[0], 4);
    EXPECT_EQ(pixel[3], 255);
}

TEST(ImageSource, gifFramesCarryThePlatformsClampedDelays)
{
    // GIF stores delays in hundredths of a second, and nullopt gives a frame none. The expected
    // values put 0.1 s in place of anything below 0.02 s: 1 hundredth becomes 0.1 while 2 stays
    // 0.02. The unclamped delay keeps the stored 0.01, or 0 where there was none.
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
        // Frame i is filled with palette index i, so the colour read back also proves which frame
        // was returned.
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
    // The first frame is green and white, the second all red, so a red pixel in the result would
    // have come from the later frame.
    auto gif = testing_gif::writeGif(2, 1, PALETTE, { { { 1, 3 }, 10 }, { { 0, 0 }, 10 } });
    auto image = Image::imageWithData(gif);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelAt(0, 0), (std::array<std::uint8_t, 4> { 0, 255, 0, 255 }));
    EXPECT_EQ(image->pixelAt(1, 0), (std::array<std::uint8_t, 4> { 255, 255, 255, 255 }));
}

TEST(ImageSource, bytesThatAreNoImageGiveAnError)
{
    auto png = ImageEncoder::pngRepresentation(*smoothImage(16, 16));
    // The last two get past a check of the signature alone: the PNG loses its second half, and the
    // GIF ends one byte into its screen descriptor.
    const std::string cases[] = { "", "not an image at all", png.substr(0, png.size() / 2), "GIF89a\x01" };
    for (const auto& bytes : cases) {
        SCOPED_TRACE(bytes.size());
        EXPECT_TRUE(ImageSource::create(bytes).isError());
        EXPECT_EQ(Image::imageWithData(bytes), nullptr);
    }
}

namespace {

using testing_gif::Frame;

// Overwrites four bytes in place, most significant first as PNG stores them: 5000 becomes 00 00 13
// 88. The string is not grown, so at + 4 must lie within it.
void put32BigEndian(std::string& bytes, size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<size_t>(i)] = static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
}

// A real PNG whose header then claims another size (its checksum made right again).
std::string pngDeclaring(std::uint32_t width, std::uint32_t height)
{
    auto png = ImageEncoder::pngRepresentation(Image(1, 1, 1));
    put32BigEndian(png, 16, width); // Signature (8), IHDR length and type (8), then width and height.
    put32BigEndian(png, 20, height);
    // A PNG checksum covers the chunk's type and data but not its length: 4 + 13 = 17 bytes from
    // offset 12, with the checksum itself at 29. Left stale, it could get the file refused as
    // corrupt before its size was considered.
    auto crc = crc32(0, reinterpret_cast<const Bytef*>(png.data() + 12), 17);
    put32BigEndian(png, 29, static_cast<std::uint32_t>(crc));
    return png;
}

// A real JPEG whose frame header then claims another size.
std::string jpegDeclaring(int width, int height)
{
    auto jpeg = ImageEncoder::jpegRepresentation(*smoothImage(16, 16), 0.5);
    // FF C0 marks a baseline frame header, so the encoder must write baseline JPEG for this to
    // find it. Two marker bytes, two of length and one of precision come first, which puts the
    // height at + 5 and the width after it at + 7. For example, 65000 is stored as FD E8.
    auto frame = jpeg.find("\xFF\xC0");
    jpeg[frame + 5] = static_cast<char>(height >> 8);
    jpeg[frame + 6] = static_cast<char>(height & 0xFF);
    jpeg[frame + 7] = static_cast<char>(width >> 8);
    jpeg[frame + 8] = static_cast<char>(width & 0xFF);
    return jpeg;
}

// The frames carry a single green pixel (index 1) whatever the rectangle says, so a large rect
// claims far more pixels than the file supplies.
std::string gifOfOnePixelFrames(int width, int height, size_t frames, Frame::Rect rect = { 0, 0, 1, 1 })
{
    return testing_gif::writeGif(width, height, PALETTE, std::vector<Frame>(frames, Frame({ 1 }, 10).at(rect)));
}

std::array<std::uint8_t, 4> rgba(const ImageSource& source, size_t frame, int x, int y)
{
    return source.frame(frame).image->pixelAt(x, y);
}

// The first three are palette entries 0 to 2 made opaque; CLEAR is what a frame's disposal to
// transparent leaves behind.
constexpr std::array<std::uint8_t, 4> RED { 255, 0, 0, 255 }, GREEN { 0, 255, 0, 255 }, BLUE { 0, 0, 255, 255 },
    CLEAR { 0, 0, 0, 0 };

} // namespace

TEST(ImageSource, headersOverTheBudgetAreRefusedBeforeAnyPixel)
{
    // An 89-byte GIF declaring 16000 x 16000 once took 4.7 GB and 21 s to decode.
    auto gifBomb = gifOfOnePixelFrames(16000, 16000, 1);
    EXPECT_LT(gifBomb.size(), 100u);
    struct Case {
        const char* name;
        std::string bytes;
        bool firstFrameFits;
    };
    // The GIF with 1001 frames is the one that still opens as a still image, since that needs just
    // its first 1 x 1 frame. In the others the first picture is itself too large, so both ways of
    // reading must refuse.
    const Case cases[] = {
        { "GIF canvas", gifBomb, false },
        { "GIF frame count", gifOfOnePixelFrames(1, 1, 1001), true },
        { "GIF frame far larger than its canvas", gifOfOnePixelFrames(1, 1, 1, { 0, 0, 65535, 65535 }), false },
        { "PNG canvas", pngDeclaring(5000, 5000), false },
        { "JPEG canvas", jpegDeclaring(65'000, 65'000), false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto source = ImageSource::create(c.bytes);
        ASSERT_TRUE(source.isError());
        // These files are also short of pixel data, so an error alone would prove little. The
        // message shows that the size caused the refusal.
        EXPECT_NE(source.error().message.find("over the budget"), std::string::npos) << source.error().message;
        EXPECT_EQ(Image::imageWithData(c.bytes) != nullptr, c.firstFrameFits);
    }
}

TEST(ImageSource, theBudgetCountsCanvasFramesAndEveryDecodedByte)
{
    // The byte limit is 4 * 16 * 2 = 128, two full 4 x 4 RGBA canvases.
    const kit::media::ImageBudget budget { .canvasPixels = 16, .frames = 3, .decodedBytes = 4 * 16 * 2 };
    struct Case {
        const char* name;
        std::string bytes;
        bool fits;
    };
    // Cases are chosen to separate the limits. Three 4 x 4 frames are within the frame count but
    // need 192 bytes; four 1 x 1 frames need 16 bytes but are one frame too many; a 5 x 4 canvas
    // needs 80 bytes but has 20 pixels against 16. The 6 x 6 rectangle sits on a canvas of one
    // pixel, yet its 36 pixels would take 144 bytes.
    const Case cases[] = {
        { "two whole canvases", gifOfOnePixelFrames(4, 4, 2), true },
        { "three whole canvases", gifOfOnePixelFrames(4, 4, 3), false },
        { "a canvas too large", gifOfOnePixelFrames(5, 4, 1), false },
        { "three frames", gifOfOnePixelFrames(1, 1, 3), true },
        { "four frames", gifOfOnePixelFrames(1, 1, 4), false },
        { "a frame rectangle decoded outside the canvas", gifOfOnePixelFrames(1, 1, 1, { 0, 0, 6, 6 }), false },
        { "PNG at the limit", ImageEncoder::pngRepresentation(Image(4, 4, 1)), true },
        { "PNG past it", ImageEncoder::pngRepresentation(Image(4, 5, 1)), false },
        { "JPEG past it", ImageEncoder::jpegRepresentation(Image(5, 4, 1), 0.5), false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto source = ImageSource::create(c.bytes, 1, budget);
        // The text is built on a mismatch, which may also be a source that opened when it should
        // not have. That one has no error to read, hence the inner check.
        EXPECT_EQ(source.isError(), !c.fits) << (source.isError() ? source.error().message : "");
    }
}

TEST(ImageSource, jpegDecodesReducedWhileItStillCoversTheBox)
{
    auto jpeg = ImageEncoder::jpegRepresentation(*smoothImage(640, 960), 0.8);
    struct Case {
        kit::media::PixelSize atLeast;
        int width, height;
    };
    // The expected sizes are the whole picture, a half, a quarter or an eighth, taking the
    // smallest that covers both sides of the box. An eighth is 80 x 120, so a width of 81 already
    // needs the quarter, and a height of 481 just misses the half's 480. An empty box gets the
    // eighth.
    const Case cases[] = {
        { { 110, 135 }, 160, 240 }, // An avatar: a quarter.
        { { 80, 120 }, 80, 120 },
        { { 81, 1 }, 160, 240 },
        { { 161, 1 }, 320, 480 },
        { { 1, 481 }, 640, 960 },
        { { 2000, 2000 }, 640, 960 }, // Never enlarged.
        { { 0, 0 }, 80, 120 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.atLeast.width) + "x" + std::to_string(c.atLeast.height));
        auto source = ImageSource::createReduced(jpeg, c.atLeast);
        ASSERT_FALSE(source.isError());
        const auto& image = *source.value().frame(0).image;
        EXPECT_EQ(image.pixelWidth(), c.width);
        EXPECT_EQ(image.pixelHeight(), c.height);
        auto corner = image.pixelAt(image.pixelWidth() - 1, image.pixelHeight() - 1); // Red and green near full.
        // A bright last pixel shows that the whole picture was reduced, not cropped: in the
        // original, red at column 159 is only 63.
        EXPECT_GT(corner[0], 240);
        EXPECT_GT(corner[1], 240);
    }
    // Decoding without a box still gives full size.
    EXPECT_EQ(Image::imageWithData(jpeg)->pixelWidth(), 640);
}

namespace {

// A PNG in one of libpng's formats: a smooth picture whose left third is see-through, in 8 bits a
// sample or, for the linear formats, 16.
std::string pngIn(png_uint_32 format, int width, int height)
{
    png_image image;
    // libpng's simplified interface expects the structure zeroed, with its version set, before
    // use.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = format;
    auto channels = PNG_IMAGE_SAMPLE_CHANNELS(format);
    bool wide = format & PNG_FORMAT_FLAG_LINEAR;
    // Samples are built 16 bits wide for all formats and narrowed at the end for the 8-bit ones.
    std::vector<std::uint16_t> samples(static_cast<size_t>(width * height) * channels);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            auto* p = &samples[static_cast<size_t>(y * width + x) * channels];
            // Rises diagonally and stays within 8 bits: at 400 x 300 the last pixel gives 997 *
            // 255 / 1000 = 254.
            unsigned level = static_cast<unsigned>((x + 2 * y) * 255 / (width + 2 * height));
            // In the colour formats green falls while red and blue rise, so a mix-up with green
            // shows. With two channels the second sample is alpha, not green, hence the check on
            // the count.
            for (unsigned c = 0; c < channels; ++c)
                p[c] = static_cast<std::uint16_t>(c == 1 && channels > 2 ? 255 - level : level);
            // Alpha is the last sample in the formats used here. It must be set after the loop
            // above, which writes the level into it too.
            if (format & PNG_FORMAT_FLAG_ALPHA)
                p[channels - 1] = x < width / 3 ? 40 : 255;
            // Multiplying by 257 spreads 8 bits over the full 16-bit range exactly: 255 becomes
            // 65535 and 40 becomes 10280.
            for (unsigned c = 0; c < channels && wide; ++c)
                p[c] = static_cast<std::uint16_t>(p[c] * 257);
        }
    }
    std::vector<std::uint8_t> narrow(samples.begin(), samples.end());
    const void* buffer = wide ? static_cast<const void*>(samples.data()) : narrow.data();
    png_alloc_size_t size = 0;
    // With no memory given, this call just reports the size needed. The second call writes the
    // file and updates size, and the string is then trimmed to it.
    EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, buffer, 0, nullptr));
    std::string bytes(size, '\0');
    EXPECT_TRUE(png_image_write_to_memory(&image, bytes.data(), &size, 0, buffer, 0, nullptr));
    bytes.resize(size);
    return bytes;
}

} // namespace

// A large PNG bound for a small box never exists whole: squares of pixels become one as its rows
// arrive, and the result looks as the whole picture scaled down does, whatever its format.
TEST(ImageSource, pngDecodesReducedByAWholeFactorWhileItStillCoversTheBox)
{
    struct Format {
        const char* name;
        png_uint_32 format;
    };
    const Format formats[] = { { "grey", PNG_FORMAT_GRAY }, { "grey and alpha", PNG_FORMAT_GA },
        { "colour", PNG_FORMAT_RGB }, { "colour and alpha", PNG_FORMAT_RGBA },
        { "16-bit linear colour and alpha", PNG_FORMAT_LINEAR_RGB_ALPHA } };
    struct Case {
        kit::media::PixelSize atLeast;
        int width, height;
    };
    // The factor is the largest whole one that still covers the box. For 100 x 70 a factor of 5
    // would be only 80 wide, so 4 is used. For a width of 101, 4 gives 100 and falls short, while
    // 3 gives 134: 133 full squares and one column left over.
    const Case cases[] = {
        { { 100, 70 }, 100, 75 },     // Squares of 4.
        { { 101, 1 }, 134, 100 },     // Of 3: the last column of squares is cut short.
        { { 2000, 2000 }, 400, 300 }, // Never enlarged.
    };
    for (const auto& f : formats) {
        SCOPED_TRACE(f.name);
        auto png = pngIn(f.format, 400, 300);
        auto whole = ImageSource::create(png);
        ASSERT_FALSE(whole.isError());
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(c.atLeast.width) + "x" + std::to_string(c.atLeast.height));
            auto source = ImageSource::createReduced(png, c.atLeast);
            ASSERT_FALSE(source.isError());
            const auto& image = *source.value().frame(0).image;
            ASSERT_EQ(image.pixelWidth(), c.width);
            ASSERT_EQ(image.pixelHeight(), c.height);
            auto scaled = kit::media::ImageResampler::scaled(*whole.value().frame(0).image, c.width, c.height);
            // The two need not match exactly: at 134 wide the resampler steps 400 / 134, about
            // 2.99 columns, where the reduced decode steps 3.
            EXPECT_LT(meanError(image, *scaled), 1.5);
        }
    }
    // Losing the last third must fail the whole decode, not return a picture with rows missing.
    auto cut = pngIn(PNG_FORMAT_RGBA, 400, 300);
    EXPECT_TRUE(ImageSource::createReduced(cut.substr(0, cut.size() * 2 / 3), { 100, 70 }).isError());
}

TEST(ImageSource, gifFramesFollowDisposalAndTransparency)
{
    // Frame 0 paints the 2 x 2 canvas red; frame 1 paints green at (1, 1) and is cleared after it
    // is shown; frame 2 paints blue at (0, 0) and is undone after; frame 3 paints only through its
    // transparent index, leaving what lies under it.
    std::vector<Frame> frames = {
        Frame({ 0, 0, 0, 0 }, 10),
        Frame({ 1 }, 10).at({ 1, 1, 1, 1 }).disposedAs(2),
        Frame({ 2 }, 10).at({ 0, 0, 1, 1 }).disposedAs(3),
        Frame({ 3, 3 }, 10).at({ 0, 1, 2, 1 }).withTransparent(3),
    };
    auto source = ImageSource::create(testing_gif::writeGif(2, 2, PALETTE, frames));
    ASSERT_FALSE(source.isError()) << source.error().message;
    const auto& s = source.value();
    ASSERT_EQ(s.count(), 4u);
    EXPECT_EQ(rgba(s, 0, 1, 1), RED);
    EXPECT_EQ(rgba(s, 1, 1, 1), GREEN);
    // Frame 1 covers a single pixel, so the rest of the canvas still shows frame 0.
    EXPECT_EQ(rgba(s, 1, 0, 0), RED);
    EXPECT_EQ(rgba(s, 2, 0, 0), BLUE);
    EXPECT_EQ(rgba(s, 2, 1, 1), CLEAR); // Frame 1 was cleared to transparent.
    EXPECT_EQ(rgba(s, 3, 0, 0), RED);   // Frame 2 was undone.
    // Frame 3 covers the bottom row with transparent pixels alone, so it shows what earlier frames
    // left: cleared at (1, 1), still red at (0, 1).
    EXPECT_EQ(rgba(s, 3, 1, 1), CLEAR);
    EXPECT_EQ(rgba(s, 3, 0, 1), RED);
}

TEST(ImageSource, aGifThatBreaksOffKeepsTheFramesBeforeTheBreak)
{
    std::vector<Frame> frames = { Frame({ 0, 1 }, 10), Frame({ 1, 2 }, 10), Frame({ 2, 0 }, 10) };
    auto gif = testing_gif::writeGif(2, 1, PALETTE, frames);
    // Cut a few bytes into a frame's pixels: past its control extension (8) and descriptor (10).
    auto cutInto = [&](size_t frame) {
        // Writing only the frames before the cut gives the offset at which the next one starts,
        // once the one-byte trailer is taken off. This holds because both files begin with the
        // same bytes.
        auto before = testing_gif::writeGif(2, 1, PALETTE, { frames.begin(), frames.begin() + static_cast<long>(frame) });
        return gif.substr(0, before.size() - 1 + 8 + 10 + 2);
    };
    auto cut = ImageSource::create(cutInto(2));
    ASSERT_FALSE(cut.isError());
    EXPECT_EQ(cut.value().count(), 2u);
    // With the break in the very first frame there is nothing whole to keep, so this is an error
    // and not an empty source.
    EXPECT_TRUE(ImageSource::create(cutInto(0)).isError());
}

TEST(ImageSource, cmykJpegsReadAsRgb)
{
    // Stored inverted, as Adobe writes CMYK: no cyan, full magenta and yellow, no black is red.
    std::vector<std::uint8_t> cmyk;
    for (int i = 0; i < 16 * 16; ++i)
        cmyk.insert(cmyk.end(), { 255, 0, 0, 255 });
    // TurboJPEG is called directly to get a file that is CMYK inside.
    tjhandle compressor = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    // A pitch of 0 means tightly packed rows. The null buffer makes the library allocate the
    // output, so the bytes are copied into a string before tjFree releases them.
    ASSERT_EQ(tjCompress2(compressor, cmyk.data(), 16, 0, 16, TJPF_CMYK, &jpeg, &size, TJSAMP_444, 95, 0), 0);
    std::string bytes(reinterpret_cast<const char*>(jpeg), size);
    tjFree(jpeg);
    tjDestroy(compressor);

    auto image = Image::imageWithData(bytes);
    ASSERT_TRUE(image);
    auto pixel = image->pixelAt(8, 8);
    // Read without the inversion, the same samples would mean full cyan and full black, and red
    // would come out near 0.
    EXPECT_GT(pixel[0], 250);
    EXPECT_LT(pixel[1], 5);
    EXPECT_LT(pixel[2], 5);
    EXPECT_EQ(pixel[3], 255);
}
