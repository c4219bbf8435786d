/*
 * Renders five known pixels through filters looked up by name and checks the bytes that come back.
 * A test takes a filter from filterWithName, changes inputs with setValue where the defaults won't
 * do, then calls outputImage and reads single pixels from the result. An input has to be set
 * before the render it is meant to affect. Some expectations are exact bytes; others only compare
 * channels or allow a difference of one.
 */
#include "kit/media/PhotoFilter.h"

#include <gtest/gtest.h>

#include <functional>

using kit::media::PhotoFilter;
using kit::ui::Image;

namespace {

using Pixel = std::array<std::uint8_t, 4>;

// Black, mid grey, a warm red, white and a half-transparent grey, side by side.
const std::vector<Pixel> kSwatches { { 0, 0, 0, 255 }, { 128, 128, 128, 255 }, { 200, 60, 40, 255 }, { 255, 255, 255, 255 },
    { 100, 100, 100, 128 } };
// The values serve both as x coordinates in the strip and as indices into kSwatches, so the two
// lists must keep the same order.
enum Swatch { Black, Grey, Red, White, Translucent };

// Lays the swatches out as one row of RGBA bytes, so swatch n sits at x = n. The width follows the
// list, but the blur test spells out 5.
Image swatches()
{
    std::vector<std::uint8_t> rgba;
    for (const auto& p : kSwatches)
        rgba.insert(rgba.end(), p.begin(), p.end());
    return Image(static_cast<int>(kSwatches.size()), 1, 1, rgba);
}

// Gap between the strongest and weakest colour channel, a rough measure of saturation: Red gives
// 200 - 40 = 160, a neutral grey gives 0.
int spread(const Pixel& p) { return std::max({ p[0], p[1], p[2] }) - std::min({ p[0], p[1], p[2] }); }

} // namespace

TEST(PhotoFilter, eachFilterChangesPixelsAsItsNameSays)
{
    using Check = std::function<void(const Image& out)>;
    struct Case {
        const char* name;
        // Set before rendering; an empty list leaves the filter at its defaults.
        std::vector<std::pair<const char*, double>> inputs;
        Check check;
    };
    auto at = [](const Image& out, Swatch s) { return out.pixelAt(static_cast<int>(s), 0); };
    const Case cases[] = {
        { "CIColorCrossPolynomial", {}, [](const Image& out) { EXPECT_EQ(out.rgba(), swatches().rgba()); } },
        { "CIFalseColor", {},
            [&](const Image& out) {
                EXPECT_EQ(at(out, Black), (Pixel { 77, 0, 0, 255 }));
                EXPECT_EQ(at(out, White), (Pixel { 255, 230, 204, 255 }));
                // Grey lands between the two end colours, so only the channel order is checked.
                auto grey = at(out, Grey);
                EXPECT_TRUE(grey[0] > grey[1] && grey[1] > grey[2]) << int(grey[0]) << " " << int(grey[1]) << " " << int(grey[2]);
            } },
        { "CIGammaAdjust", {}, [](const Image& out) { EXPECT_EQ(out.rgba(), swatches().rgba()); } },
        { "CIGammaAdjust", { { "inputPower", 2.125 } },
            [&](const Image& out) {
                // Channels are raised to the power on a 0 to 1 scale: (128 / 255)^2.125 is about
                // 0.231, and times 255 that is 59. Black and white stay put because 0 and 1 are
                // unchanged by any positive power.
                EXPECT_EQ(at(out, Grey), (Pixel { 59, 59, 59, 255 }));
                EXPECT_EQ(at(out, White), kSwatches[White]);
                EXPECT_EQ(at(out, Black), kSwatches[Black]);
            } },
        { "CILinearToSRGBToneCurve", {},
            [&](const Image& out) {
                // The sRGB curve lifts mid tones: 128 / 255 = 0.502 becomes 1.055 * 0.502^(1 /
                // 2.4) - 0.055, about 0.737, which is 188 of 255.
                EXPECT_EQ(at(out, Grey), (Pixel { 188, 188, 188, 255 }));
                EXPECT_EQ(at(out, White), kSwatches[White]);
            } },
        { "CIPhotoEffectChrome", {},
            [&](const Image& out) {
                EXPECT_GT(spread(at(out, Red)), spread(kSwatches[Red]));
                EXPECT_EQ(at(out, Grey), kSwatches[Grey]);
            } },
        { "CIPhotoEffectFade", {},
            [&](const Image& out) {
                EXPECT_LT(spread(at(out, Red)), spread(kSwatches[Red]));
                // The range shrinks from both ends, black up by 26 and white down by 25.
                EXPECT_EQ(at(out, Black), (Pixel { 26, 26, 26, 255 }));
                EXPECT_EQ(at(out, White), (Pixel { 230, 230, 230, 255 }));
            } },
        { "CIPhotoEffectProcess", {},
            [&](const Image& out) {
                // The input grey has equal channels, so any difference is the filter's tint: cool
                // here, warm in the transfer case below.
                auto grey = at(out, Grey);
                EXPECT_GT(grey[2], grey[0]);
            } },
        { "CIPhotoEffectTransfer", {},
            [&](const Image& out) {
                auto grey = at(out, Grey);
                EXPECT_GT(grey[0], grey[2]);
            } },
        { "CIGloom", {},
            [&](const Image& out) {
                EXPECT_LT(at(out, Grey)[0], 128);
                EXPECT_EQ(at(out, Black), kSwatches[Black]);
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto filter = PhotoFilter::filterWithName(c.name);
        // Fatal, because the next steps dereference the filter; the image is guarded the same way.
        ASSERT_TRUE(filter);
        for (const auto& [key, value] : c.inputs)
            ASSERT_TRUE(filter->setValue(key, value));
        auto out = filter->outputImage(swatches());
        ASSERT_TRUE(out);
        ASSERT_EQ(out->pixelWidth(), static_cast<int>(kSwatches.size()));
        c.check(*out);
        // Runs for every row of the table, so a new case gets the alpha check as well.
        EXPECT_EQ(at(*out, Translucent)[3], 128) << "alpha is kept";
    }
}

TEST(PhotoFilter, theBlendsMixThePictureWithASecondImageOfTheirOwn)
{
    // Two rows, so the dissolve's haze runs from its top colour to its bottom one.
    std::vector<std::uint8_t> rgba;
    for (int row = 0; row < 2; ++row)
        for (const auto& p : kSwatches)
            rgba.insert(rgba.end(), p.begin(), p.end());
    const Image picture(static_cast<int>(kSwatches.size()), 2, 1, rgba);

    // Held by value, so the inputTime set between renders carries over to the next one.
    auto dissolve = *PhotoFilter::filterWithName("CIDissolveTransition");
    auto itself = dissolve.outputImage(picture);
    ASSERT_TRUE(itself);
    EXPECT_EQ(itself->rgba(), picture.rgba()) << "at time 0 the picture itself";
    dissolve.setValue("inputTime", 1);
    auto haze = dissolve.outputImage(picture);
    ASSERT_TRUE(haze);
    EXPECT_EQ(haze->pixelAt(Black, 0), haze->pixelAt(White, 0)) << "at time 1 the haze alone";
    EXPECT_NE(haze->pixelAt(Black, 0), haze->pixelAt(Black, 1)) << "the haze changes from top to bottom";
    dissolve.setValue("inputTime", 0.5);
    auto half = dissolve.outputImage(picture);
    ASSERT_TRUE(half);
    // Black adds nothing to the mix: 0.5 * 0 + 0.5 * haze is half the haze, give or take rounding
    // to a byte.
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(half->pixelAt(Black, 0)[c], haze->pixelAt(Black, 0)[c] / 2.0, 1) << "half way to the haze";
    EXPECT_EQ(half->pixelAt(Translucent, 0)[3], 128) << "alpha is kept";

    auto exclusion = PhotoFilter::filterWithName("CIExclusionBlendMode")->outputImage(picture);
    ASSERT_TRUE(exclusion);
    auto black = exclusion->pixelAt(Black, 0), white = exclusion->pixelAt(White, 0);
    // With a = 0 the formula leaves b, with a = 1 it leaves 1 - b, so the two add up to 255. Each
    // is rounded separately, hence the tolerance.
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(black[c] + white[c], 255, 1) << "a + b - 2ab: black shows the backdrop, white its inverse";
    EXPECT_GT(black[2], black[0]) << "blue shadows";
    EXPECT_GT(white[0], white[2]) << "warm highlights";
    EXPECT_EQ(exclusion->pixelAt(Translucent, 0)[3], 128);

    // A picture without pixels gives null, not an empty image.
    EXPECT_EQ(PhotoFilter::filterWithName("CIFalseColor")->outputImage(Image(0, 0)), nullptr);
}

TEST(PhotoFilter, namesAndInputsComeFromTheTable)
{
    EXPECT_FALSE(PhotoFilter::filterWithName("CINoSuchFilter"));
    // Names match by exact case.
    EXPECT_FALSE(PhotoFilter::filterWithName("cigammaadjust"));
    auto gamma = *PhotoFilter::filterWithName("CIGammaAdjust");
    // A key the filter doesn't have is refused, and inputPower keeps its default of 1, the power
    // that leaves pixels unchanged.
    EXPECT_FALSE(gamma.setValue("inputRadius", 3));
    EXPECT_EQ(gamma.value("inputPower"), 1);
    ASSERT_EQ(gamma.numericInputs().size(), 1u);
    EXPECT_EQ(gamma.numericInputs()[0].sliderMin, 0.25);
    EXPECT_EQ(gamma.numericInputs()[0].sliderMax, 4);
}

TEST(PhotoFilter, gaussianBlurGrowsByItsSpreadAndMixesNeighbours)
{
    auto blur = *PhotoFilter::filterWithName("CIGaussianBlur");
    blur.setValue("inputRadius", 1);
    auto out = blur.outputImage(swatches());
    ASSERT_TRUE(out);
    // Radius 1 adds a margin of 3 pixels on all four sides, so 5 x 1 becomes 11 x 7.
    EXPECT_EQ(out->pixelWidth(), 5 + 2 * 3);
    EXPECT_EQ(out->pixelHeight(), 1 + 2 * 3);
    // The margin shifts the picture, so the black swatch moves from (0, 0) to (3, 3).
    auto black = out->pixelAt(3 + Black, 3);
    EXPECT_GT(black[0], 0) << "the grey beside it bleeds in";
}
