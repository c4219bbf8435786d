#include "kit/media/Image.h"

#include "kit/foundation/FileManager.h"
#include "kit/foundation/Log.h"
#include "kit/media/Bitmap.h"
#include "kit/media/ImageContext.h"
#include "kit/media/ImageEncoder.h"
#include "kit/media/ScreenScale.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <thread>

using kit::ui::EdgeInsets;
using kit::ui::Image;

namespace {

// A bundle folder of its own, and the screen scale and log sink put back afterwards.
class NamedImages : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_directory = std::filesystem::temp_directory_path() / ("kit-images-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_directory);
        Image::setBundleDirectory(m_directory);
        kit::log::setSink([this](kit::log::Level, std::string_view line) { m_warnings.emplace_back(line); });
    }
    void TearDown() override
    {
        kit::log::resetSink();
        kit::media::setMainScreenScale(2);
        Image::setBundleDirectory({});
        std::filesystem::remove_all(m_directory);
    }
    void writeImage(const std::string& file, int width, int height)
    {
        auto png = kit::media::ImageEncoder::pngRepresentation(Image(width, height, 1));
        ASSERT_FALSE(kit::FileManager::writeFileAtomically(m_directory / file, png).isError());
    }

    std::filesystem::path m_directory;
    std::vector<std::string> m_warnings;
};

} // namespace

TEST_F(NamedImages, theScreensScaleChoosesTheVariant)
{
    writeImage("icon.png", 10, 12);
    writeImage("icon@2x.png", 20, 24);
    writeImage("only.PNG", 5, 5);
    struct Case {
        double screenScale;
        const char* name;
        int pixelWidth;
        double scale;
    };
    const Case cases[] = {
        { 2, "icon", 20, 2 },
        { 2, "icon.png", 20, 2 },
        { 1, "icon", 10, 1 },
        { 1, "only.PNG", 5, 1 },
        { 2, "only.PNG", 5, 1 }, // No @2x variant: the plain file at scale 1.
        { 1, "icon@2x.png", 20, 2 }, // Named with its scale.
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " @" + std::to_string(c.screenScale));
        kit::media::setMainScreenScale(c.screenScale);
        Image::clearNamedImageCache();
        auto image = Image::imageNamed(c.name);
        EXPECT_FALSE(image->isPlaceholder());
        EXPECT_EQ(image->pixelWidth(), c.pixelWidth);
        EXPECT_EQ(image->scale(), c.scale);
        EXPECT_EQ(image->name(), c.name);
    }
    EXPECT_TRUE(m_warnings.empty());
}

TEST_F(NamedImages, aMissingImageIsAPlaceholderWithOneWarning)
{
    auto first = Image::imageNamed("avater-mask-lock");
    auto second = Image::imageNamed("avater-mask-lock");
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isPlaceholder());
    EXPECT_GT(first->pixelWidth(), 0);
    EXPECT_EQ(first, second); // Cached: one warning, not one per use.
    ASSERT_EQ(m_warnings.size(), 1u);
    EXPECT_NE(m_warnings[0].find("avater-mask-lock"), std::string::npos);
    EXPECT_TRUE(Image::imageNamed("")->isPlaceholder());
}

// Each picture 16 × 16, 1 KiB of raster: a budget of three keeps the three last asked for, and a
// picture let go but still held elsewhere is found again by its name.
TEST_F(NamedImages, theCacheKeepsTheMostRecentlyUsedWithinItsBudget)
{
    for (const char* name : { "a.png", "b.png", "c.png", "d.png" })
        writeImage(name, 16, 16);
    Image::setNamedImageBudget(3 * 1024);
    auto a = Image::imageNamed("a.png");
    auto b = Image::imageNamed("b.png");
    EXPECT_FALSE(Image::imageNamed("c.png")->isPlaceholder());
    EXPECT_EQ(Image::imageNamed("a.png"), a); // Now newer than b.
    EXPECT_FALSE(Image::imageNamed("d.png")->isPlaceholder());
    EXPECT_EQ(Image::namedImageBytes(), 3u * 1024); // b let go.
    EXPECT_EQ(Image::imageNamed("b.png"), b);
    EXPECT_EQ(Image::namedImageBytes(), 3u * 1024); // c let go for it.
    Image::setNamedImageBudget(1024);
    EXPECT_EQ(Image::namedImageBytes(), 1024u);
    EXPECT_EQ(Image::imageNamed("a.png"), a);
    Image::setNamedImageBudget(Image::DEFAULT_NAMED_IMAGE_BUDGET);
    Image::clearNamedImageCache();
    EXPECT_EQ(Image::namedImageBytes(), 0u);
    EXPECT_TRUE(m_warnings.empty());
}

// By default the cache keeps every bar, button and icon picture a walk through the screens asks
// for, but no full-screen background once no screen shows it: 2.9 MB of raster against a few
// milliseconds to decode it again.
TEST_F(NamedImages, theDefaultBudgetKeepsSmallPicturesButNoUnshownBackground)
{
    writeImage("background.png", 640, 1136);
    for (int icon = 0; icon < 40; ++icon)
        writeImage("icon" + std::to_string(icon) + ".png", 60, 60);
    const std::weak_ptr<Image> background = Image::imageNamed("background.png");
    std::vector<std::shared_ptr<Image>> icons;
    for (int icon = 0; icon < 40; ++icon)
        icons.push_back(Image::imageNamed("icon" + std::to_string(icon) + ".png"));
    const std::vector<std::weak_ptr<Image>> kept(icons.begin(), icons.end());
    icons.clear();
    EXPECT_TRUE(background.expired());
    EXPECT_TRUE(std::none_of(kept.begin(), kept.end(), [](const auto& icon) { return icon.expired(); }));
    Image::clearNamedImageCache();
}

// A picture shown by a view outlives the cache's hold on it: asking for it again, by the same name
// or another name of its file, must not decode a second copy, while one nobody holds is let go.
TEST_F(NamedImages, aPictureStillHeldIsNeverDecodedTwice)
{
    writeImage("bg@2x.png", 16, 16);
    writeImage("other.png", 16, 16);
    kit::media::setMainScreenScale(2);
    auto held = Image::imageNamed("bg");
    std::weak_ptr<Image> dropped = Image::imageNamed("other.png");

    auto sameFile = Image::imageNamed("bg.png");
    EXPECT_EQ(sameFile->name(), "bg.png");
    EXPECT_TRUE(sameFile->rgba().sharesBytesWith(held->rgba()));

    Image::clearNamedImageCache(); // A memory warning.
    EXPECT_EQ(Image::namedImageBytes(), 0u);
    EXPECT_TRUE(dropped.expired());
    EXPECT_EQ(Image::imageNamed("bg"), held);
    EXPECT_EQ(Image::imageNamed("bg.png"), sameFile);
    EXPECT_FALSE(Image::imageNamed("other.png")->isPlaceholder()); // Decoded again.
    sameFile.reset();
    held.reset();
    Image::clearNamedImageCache();
    auto fresh = Image::imageNamed("bg.png");
    EXPECT_EQ(fresh->name(), "bg.png");
    EXPECT_EQ(fresh->pixelWidth(), 16);
}

// A screen built under another (the first tab under the welcome page) names its background without
// showing it: the file is decoded when the picture is first drawn or read, once for every name and
// copy of it, and counts against the cache's budget as decoded all along.
TEST_F(NamedImages, aBundlePictureIsDecodedWhenFirstDrawnNotWhenNamed)
{
    std::vector<std::uint8_t> opaque;
    for (int i = 0; i < 64 * 40; ++i)
        opaque.insert(opaque.end(), { std::uint8_t(i), std::uint8_t(i / 64), 200, 255 });
    auto png = kit::media::ImageEncoder::pngRepresentation(Image(64, 40, 1, opaque));
    ASSERT_FALSE(kit::FileManager::writeFileAtomically(m_directory / "deck_bg@2x.png", png).isError());
    kit::media::setMainScreenScale(2);

    auto named = Image::imageNamed("deck_bg");
    auto tinted = named->imageWithRenderingMode(kit::ui::ImageRenderingMode::AlwaysOriginal);
    auto stretched = named->resizableImageWithCapInsets({ 4, 4, 4, 4 });
    EXPECT_FALSE(named->isDecoded());
    EXPECT_EQ(named->size(), (kit::ui::Size { 32, 20 }));
    EXPECT_EQ(Image::namedImageBytes(), 64u * 40 * 4);
    EXPECT_EQ(named->byteCount(), 64u * 40 * 4);

    kit::ui::ImageContext context(stretched->size(), true, 2);
    context.drawImage(*stretched, { { 0, 0 }, stretched->size() });
    EXPECT_TRUE(named->isDecoded());
    EXPECT_TRUE(tinted->isDecoded());
    EXPECT_EQ(Image::namedImageBytes(), 64u * 40 * 4);
    EXPECT_EQ(tinted->bitmap(), named->bitmap()) << "decoded once for every copy";
    EXPECT_EQ(Image::imageNamed("deck_bg.png")->bitmap(), named->bitmap());
    EXPECT_EQ(context.image()->pixelAt(10, 7), (std::array<std::uint8_t, 4> { 202, 7, 200, 255 }));
    EXPECT_EQ(named->pixelAt(10, 7), (std::array<std::uint8_t, 4> { 202, 7, 200, 255 }));

    tinted->rgba()[0] = 7; // Written: the copy's own pixels from then on.
    EXPECT_EQ(tinted->pixelAt(0, 0)[0], 7);
    EXPECT_EQ(named->pixelAt(0, 0)[0], 0);
    EXPECT_TRUE(m_warnings.empty());
}

// A file whose header reads but whose pixels do not is drawn blank at its size, with a warning,
// once it is drawn; one without a readable header is the placeholder, as before.
TEST_F(NamedImages, aBundlePictureThatFailsToDecodeIsBlankAtItsSize)
{
    auto png = kit::media::ImageEncoder::pngRepresentation(Image(30, 20, 1));
    ASSERT_FALSE(
        kit::FileManager::writeFileAtomically(m_directory / "cut.png", png.substr(0, png.size() - 20)).isError());
    ASSERT_FALSE(kit::FileManager::writeFileAtomically(m_directory / "noise.png", std::string(40, 'x')).isError());
    kit::media::setMainScreenScale(1);

    auto cut = Image::imageNamed("cut");
    EXPECT_FALSE(cut->isPlaceholder());
    EXPECT_EQ(cut->pixelWidth(), 30);
    EXPECT_TRUE(m_warnings.empty());
    EXPECT_EQ(cut->pixelAt(3, 3), (std::array<std::uint8_t, 4> {}));
    EXPECT_EQ(cut->bitmap()->pixelWidth(), 30);
    EXPECT_EQ(m_warnings.size(), 1u);
    EXPECT_TRUE(Image::imageNamed("noise")->isPlaceholder());
}

TEST(Image, stretchableCapsFollowThePlatformsRule)
{
    Image image(20, 10, 2); // 10 × 5 points.
    struct Case {
        int left;
        int top;
        EdgeInsets expected;
    };
    const Case cases[] = {
        { 4, 2, { 2, 4, 2, 5 } },
        { 4, 0, { 0, 4, 0, 5 } },
        { 0, 0, { 0, 0, 0, 0 } },
        { 9, 4, { 4, 9, 0, 0 } },
        { 10, 2, { 2, 0, 2, 0 } }, // Caps as long as the picture leave nothing to stretch.
        { 160, 25, { 0, 0, 0, 0 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.left) + "," + std::to_string(c.top));
        auto stretchable = image.stretchableImageWithLeftCapWidth(c.left, c.top);
        EXPECT_EQ(stretchable->capInsets(), c.expected);
        EXPECT_EQ(stretchable->isResizable(), c.expected != EdgeInsets {});
        EXPECT_FALSE(image.isResizable()); // The receiver is unchanged.
    }
}

TEST(Image, aRasterOfTheWrongLengthIsBlankNotOutOfBounds)
{
    Image image(4, 4, 1, std::vector<std::uint8_t>(7, 255));
    EXPECT_EQ(image.rgba().size(), 64u);
    EXPECT_EQ(image.pixelAt(3, 3), (std::array<std::uint8_t, 4> {}));
    EXPECT_EQ(image.pixelAt(4, 0), (std::array<std::uint8_t, 4> {}));
}

// Decoded images keep the decoder's own buffer. A variant of an image (tinted, stretchable) is a
// value of its own yet holds no second raster until one of the two is written to; a moved-from
// raster must not claim bytes it no longer has.
TEST(Image, copiesShareThePixelsUntilOneIsWritten)
{
    Image drawn(2, 2, 1, std::vector<std::uint8_t>(16, 90));
    auto decoded = Image::imageWithData(kit::media::ImageEncoder::pngRepresentation(drawn));
    ASSERT_TRUE(decoded);
    for (const Image* original : { &drawn, decoded.get() }) {
        auto stretchable = original->stretchableImageWithLeftCapWidth(1, 1);
        auto copy = stretchable->imageWithRenderingMode(kit::ui::ImageRenderingMode::AlwaysTemplate);
        EXPECT_TRUE(copy->rgba().sharesBytesWith(original->rgba()));
        copy->rgba()[0] = 7;
        EXPECT_FALSE(copy->rgba().sharesBytesWith(original->rgba()));
        EXPECT_EQ(original->pixelAt(0, 0), (std::array<std::uint8_t, 4> { 90, 90, 90, 90 }));
        EXPECT_EQ(stretchable->pixelAt(0, 0), (std::array<std::uint8_t, 4> { 90, 90, 90, 90 }));
        EXPECT_TRUE(stretchable->rgba().sharesBytesWith(original->rgba()));
        auto taken = std::move(copy->rgba());
        EXPECT_TRUE(copy->rgba().empty());
        EXPECT_EQ(taken[0], 7);
    }
}

// A drawn picture writes as PNG straight from its premultiplied rows: what reads back is what its
// straight copy holds, translucent and clear pixels included, for opaque pictures and others.
TEST(Image, aDrawnPictureWritesAsItsStraightCopyReads)
{
    for (std::uint8_t alpha : { std::uint8_t(255), std::uint8_t(0), std::uint8_t(77) }) {
        SCOPED_TRACE(int(alpha));
        std::vector<std::uint8_t> rgba;
        for (int i = 0; i < 5 * 3; ++i) {
            std::uint8_t a = alpha == 255 ? 255 : std::uint8_t(i % 3 == 0 ? 0 : i % 3 == 1 ? alpha : 255);
            rgba.insert(rgba.end(), { std::uint8_t(i * 17), std::uint8_t(255 - i * 9), std::uint8_t(i * 5 + 3), a });
        }
        auto bitmap = kit::ui::Bitmap::fromImage(Image(5, 3, 2, rgba));
        EXPECT_EQ(bitmap->isOpaque(), alpha == 255);
        auto decoded = Image::imageWithData(kit::media::ImageEncoder::pngRepresentation(*bitmap));
        ASSERT_TRUE(decoded);
        auto straight = bitmap->toImage();
        ASSERT_EQ(decoded->pixelWidth(), 5);
        ASSERT_EQ(decoded->pixelHeight(), 3);
        EXPECT_TRUE(std::equal(straight->rgba().begin(), straight->rgba().end(), decoded->rgba().begin()));
    }
}

// A picture made drawable in place keeps its memory and comes out as the copy drawing makes.
TEST(Image, aBitmapMadeInPlaceKeepsTheImagesMemory)
{
    for (std::uint8_t alpha : { std::uint8_t(255), std::uint8_t(77) }) {
        SCOPED_TRACE(int(alpha));
        std::vector<std::uint8_t> rgba;
        for (int i = 0; i < 5 * 3; ++i)
            rgba.insert(rgba.end(),
                { std::uint8_t(i * 17), std::uint8_t(255 - i * 9), std::uint8_t(i * 5 + 3),
                    i % 2 ? alpha : std::uint8_t(0) });
        if (alpha == 255)
            for (std::size_t i = 3; i < rgba.size(); i += 4)
                rgba[i] = 255;
        Image image(5, 3, 2, rgba);
        auto copy = kit::ui::Bitmap::fromImage(image);
        const auto* memory = image.rgba().data();
        auto inPlace = kit::ui::Bitmap::fromImageInPlace(image);
        EXPECT_EQ(inPlace->data(), memory);
        EXPECT_TRUE(image.rgba().empty());
        EXPECT_EQ(inPlace->isOpaque(), copy->isOpaque());
        EXPECT_EQ(inPlace->scale(), 2);
        EXPECT_TRUE(std::equal(inPlace->data(), inPlace->data() + 5 * 3 * 4, copy->data()));
    }
}

TEST(Image, premultipliedCopiesAreKeptOnlyForTheImagesDrawnLately)
{
    // 512 KiB of pixels each, twice the budget of them.
    std::vector<Image> pictures;
    for (std::size_t i = 0; i < 2 * Image::DRAWN_BITMAP_BUDGET / (512u << 10); ++i)
        pictures.emplace_back(256, 512, 1, std::vector<std::uint8_t>(256u * 512 * 4, static_cast<std::uint8_t>(i)));
    auto first = pictures.front().bitmap();
    EXPECT_EQ(pictures.front().bitmap(), first) << "drawn again while kept: converted once";
    std::weak_ptr<const kit::ui::Bitmap> firstCopy = first;
    first.reset();
    for (const auto& picture : pictures)
        (void)picture.bitmap();
    EXPECT_LE(Image::drawnBitmapBytes(), Image::DRAWN_BITMAP_BUDGET);
    EXPECT_TRUE(firstCopy.expired()) << "the oldest drawn let go past the budget";
    auto again = pictures.front().bitmap();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->pixelAt(3, 3), (std::array<std::uint8_t, 4> { 0, 0, 0, 0 }));
    auto held = pictures[1].bitmap();
    for (int round = 0; round < 2; ++round) {
        for (const auto& picture : pictures)
            (void)picture.bitmap();
    }
    EXPECT_EQ(pictures[1].bitmap(), held) << "one still being drawn stays whole";
}

// Once every image sharing a drawn copy is gone nothing can draw it again: a closed screen's
// pictures leave with the next copy made, not once newer drawing has filled the budget.
TEST(Image, theDrawnCopyOfAPictureNoLongerHeldLeavesWithTheNextCopyMade)
{
    auto picture = [](std::uint8_t value) {
        return std::make_shared<Image>(256, 512, 1, std::vector<std::uint8_t>(256u * 512 * 4, value));
    };
    auto closed = picture(1);
    auto stillShown = picture(2);
    std::weak_ptr<const kit::ui::Bitmap> closedCopy = closed->bitmap();
    std::weak_ptr<const kit::ui::Bitmap> shownCopy = stillShown->bitmap();
    auto stretched = stillShown->resizableImageWithCapInsets({ 1, 1, 1, 1 }); // Shares the copy made.
    closed.reset();
    stillShown.reset();
    EXPECT_FALSE(closedCopy.expired());
    (void)picture(3)->bitmap();
    EXPECT_TRUE(closedCopy.expired());
    EXPECT_FALSE(shownCopy.expired());
    EXPECT_EQ(stretched->bitmap(), shownCopy.lock());
}

// A screen drawn again and again (a list scrolled over a background, a tab shown again, a deck
// under a paging banner) finds the copies it made the first time: a full-screen background
// converted on every frame was the slowest part of a tab switch, and a page photo over a
// background, together past the budget, once made every frame convert both.
TEST(Image, fullScreenPicturesAndWhatLiesOverThemAreConvertedOnce)
{
    auto picture = [](int width, int height, int value) {
        return Image(width, height, 2, std::vector<std::uint8_t>(std::size_t(width) * height * 4, std::uint8_t(value)));
    };
    std::vector<Image> overIt;
    for (int i = 0; i < 6; ++i)
        overIt.push_back(picture(128, 176, i));
    const std::vector<std::vector<Image>> screens = {
        { picture(640, 1136, 200) },                         // A background.
        { picture(640, 1136, 200), picture(640, 998, 100) }, // A page photo over a background.
    };
    for (const auto& layers : screens) {
        SCOPED_TRACE(layers.size());
        std::vector<std::weak_ptr<const kit::ui::Bitmap>> first;
        for (const auto& layer : layers)
            first.push_back(layer.bitmap());
        for (int frame = 0; frame < 3; ++frame) {
            for (std::size_t i = 0; i < layers.size(); ++i)
                EXPECT_EQ(layers[i].bitmap(), first[i].lock()) << "frame " << frame << ", layer " << i;
            for (const auto& small : overIt)
                (void)small.bitmap();
        }
    }
    const auto& background = screens.back().front();
    std::weak_ptr<const kit::ui::Bitmap> first = background.bitmap();
    // Downloads resized on a decoding thread, twice the budget of them, leave the screen's copies be.
    std::thread decoding([] {
        for (std::size_t i = 0; i < 2 * Image::DRAWN_BITMAP_BUDGET / (512u << 10); ++i)
            (void)Image(256, 512, 1, std::vector<std::uint8_t>(256u * 512 * 4, 9)).bitmap();
    });
    decoding.join();
    EXPECT_EQ(background.bitmap(), first.lock()) << "after the decoding thread";
}

// A picture has one raster wherever it came from: what a canvas drew and an opaque picture decoded
// are drawn from their own pixels, with no premultiplied copy beside them, and still read back
// straight as before.
TEST(Image, aDrawnOrOpaqueDecodedPictureIsDrawnFromItsOwnPixels)
{
    std::vector<std::uint8_t> opaque;
    for (int i = 0; i < 64 * 32; ++i)
        opaque.insert(opaque.end(), { std::uint8_t(i * 7), std::uint8_t(i / 8), std::uint8_t(255 - i % 251), 255 });
    const Image straight(64, 32, 2, opaque);
    auto canvas = [&](bool taken) {
        kit::ui::ImageContext context(straight.size(), false, 2);
        context.drawImage(straight, { { 0, 0 }, straight.size() });
        return taken ? context.takeImage() : context.image();
    };
    const std::vector<std::pair<const char*, std::function<std::shared_ptr<Image>()>>> pictures = {
        { "a canvas's picture taken", [&] { return canvas(true); } },
        { "a canvas's picture copied", [&] { return canvas(false); } },
        { "a decoded PNG",
            [&] { return Image::imageWithData(kit::media::ImageEncoder::pngRepresentation(straight), 2); } },
    };
    for (const auto& [what, make] : pictures) {
        SCOPED_TRACE(what);
        auto picture = make();
        ASSERT_TRUE(picture);
        const auto before = Image::drawnBitmapBytes();
        auto drawn = picture->bitmap();
        EXPECT_EQ(Image::drawnBitmapBytes(), before) << "no copy made to draw it";
        EXPECT_EQ(picture->bitmap(), drawn);
        using kit::media::ImageEncoder;
        EXPECT_EQ(ImageEncoder::jpegRepresentation(*picture, 0.9), ImageEncoder::jpegRepresentation(straight, 0.9));
        EXPECT_EQ(ImageEncoder::pngRepresentation(*picture), ImageEncoder::pngRepresentation(straight));
        EXPECT_EQ(picture->byteCount(), 64u * 32 * 4) << "drawn and written without a second raster";
        EXPECT_TRUE(std::equal(opaque.begin(), opaque.end(), picture->rgba().begin()));
        EXPECT_EQ(picture->pixelAt(9, 5), straight.pixelAt(9, 5));
        auto copy = std::make_shared<Image>(*picture);
        EXPECT_TRUE(copy->rgba().sharesBytesWith(picture->rgba())) << "straight pixels made once for both";
    }
}

// See-through pixels decoded keep their straight bytes: premultiplied, a faint pixel's colour would
// read back rounded.
TEST(Image, aDecodedPictureWithSeeThroughPixelsReadsBackExactly)
{
    const std::vector<std::uint8_t> faint = { 201, 77, 13, 3, 10, 250, 99, 128, 0, 0, 0, 0, 255, 255, 255, 255 };
    auto decoded = Image::imageWithData(kit::media::ImageEncoder::pngRepresentation(Image(2, 2, 1, faint)));
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(std::equal(faint.begin(), faint.end(), decoded->rgba().begin()));
    EXPECT_EQ(decoded->pixelAt(0, 0), (std::array<std::uint8_t, 4> { 201, 77, 13, 3 }));
}

// Writing the pixels of a picture held as a bitmap makes the written pixels its raster: drawing
// shows them, and a copy taken before keeps what it had.
TEST(Image, writingADrawnPicturesPixelsIsWhatItThenDraws)
{
    kit::ui::ImageContext context({ 4, 4 }, true, 1);
    context.setFillColor(kit::ui::Color::redColor());
    context.fillRect({ 0, 0, 4, 4 });
    auto picture = context.takeImage();
    const Image before = *picture;
    picture->rgba()[0] = 0;
    picture->rgba()[2] = 255;
    EXPECT_EQ(picture->pixelAt(0, 0), (std::array<std::uint8_t, 4> { 0, 0, 255, 255 }));
    EXPECT_EQ(picture->bitmap()->pixelAt(0, 0), (std::array<std::uint8_t, 4> { 0, 0, 255, 255 }));
    EXPECT_EQ(picture->bitmap()->pixelAt(1, 0), (std::array<std::uint8_t, 4> { 255, 0, 0, 255 }));
    EXPECT_EQ(before.pixelAt(0, 0), (std::array<std::uint8_t, 4> { 255, 0, 0, 255 }));
}

// A canvas made transparent that a photo covers everywhere gives an opaque picture, which drawing
// copies rather than blends pixel by pixel, as the photo's own copy was drawn; a pixel left clear
// keeps it transparent.
TEST(Image, aCanvasCoveredEverywhereGivesAnOpaquePicture)
{
    std::vector<std::uint8_t> grey;
    for (int i = 0; i < 8 * 8; ++i)
        grey.insert(grey.end(), { 200, 200, 200, 255 });
    const Image photo(8, 8, 1, grey);
    for (bool covered : { true, false }) {
        for (bool taken : { true, false }) {
            SCOPED_TRACE(std::string(covered ? "covered" : "a corner clear") + (taken ? ", taken" : ", copied"));
            kit::ui::ImageContext context({ 8, 8 }, false, 1);
            context.drawImage(photo, { 0, 0, 8, covered ? 8.0 : 7.0 });
            auto picture = taken ? context.takeImage() : context.image();
            EXPECT_EQ(picture->bitmap()->isOpaque(), covered);
            EXPECT_EQ(picture->hasAlpha(), !covered);
            EXPECT_EQ(picture->pixelAt(3, 3), (std::array<std::uint8_t, 4> { 200, 200, 200, 255 }));
        }
    }
}
