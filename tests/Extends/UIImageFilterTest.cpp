/*
 * Checks the image filters on small generated pictures whose results can be worked out by hand.
 * Filters are looked up by name in two separate ways, filterWithName and
 * imageByApplyingFilterNamed, and both answer null for a name they don't know. The avatar blur is
 * compared with the plain Gaussian blur it should equal.
 */
#include "Extends/UIImage+Filter.h"

#include "kit/media/FilterContext.h"
#include "kit/media/Image.h"
#include "kit/media/ImageFilters.h"

#include <gtest/gtest.h>

namespace zelmora {
namespace {

std::shared_ptr<kit::ui::Image> uniform(std::uint8_t level, int side = 8)
{
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < side * side; ++i)
        rgba.insert(rgba.end(), { level, level, level, 255 });
    return std::make_shared<kit::ui::Image>(side, side, 1, rgba);
}

TEST(UIImageFilter, namedFiltersRunAtTheirSliderMeansAndUnknownNamesGiveNothing)
{
    kit::media::FilterContext context;
    auto grey = uniform(128);
    // inputPower runs 0.25…4: the mean 2.125 takes mid grey to 59.
    auto gamma = filterWithName(grey, "CIGammaAdjust", context);
    ASSERT_TRUE(gamma);
    EXPECT_EQ(gamma->pixelAt(3, 3), (std::array<std::uint8_t, 4> { 59, 59, 59, 255 }));
    EXPECT_EQ(filterWithName(grey, "CIVignette", context), nullptr);
    EXPECT_EQ(filterWithName(nullptr, "CIGammaAdjust", context), nullptr);
    // Only the gamma call rendered; the unknown name and the null image returned before any
    // drawing.
    EXPECT_EQ(context.renderCount(), 1u);
}

TEST(UIImageFilter, effectsAreFoundBySelectorNameInTheirTableOnly)
{
    kit::media::FilterContext context;
    auto grey = uniform(128);
    // The same pointer comes back, not a copy. Names must match to the last character: "Unreal"
    // without its colon finds nothing below.
    EXPECT_EQ(imageByApplyingFilterNamed(grey, "orginFilterWithCIContext:", context), grey);
    EXPECT_EQ(imageByApplyingFilterNamed(grey, "vignetteFilterWithCIContext:", context), nullptr);
    EXPECT_EQ(imageByApplyingFilterNamed(grey, "Unreal", context), nullptr);
    // Gloom at its defaults takes an even 0.502 to 0.377, gamma 0.75 then to 0.481.
    auto unreal = imageByApplyingFilterNamed(grey, "Unreal:", context);
    ASSERT_TRUE(unreal);
    EXPECT_NEAR(unreal->pixelAt(0, 0)[0], 123, 1);
    EXPECT_NEAR(unreal->pixelAt(4, 4)[0], 123, 1);
}

TEST(UIImageFilter, theAvatarBlurIsTheGaussianBlurGrownByItsSpread)
{
    std::vector<std::uint8_t> rgba(16 * 16 * 4, 255);
    // Eight bytes are two RGBA pixels, and only red is cleared. As the width is even, the cleared
    // pixels line up as vertical stripes.
    for (size_t i = 0; i < rgba.size(); i += 8)
        rgba[i] = 0; // Every other pixel cyan.
    kit::ui::Image stripes(16, 16, 1, rgba);
    auto blurred = blurryImageWithLevel(stripes, 3.0);
    ASSERT_TRUE(blurred);
    // The spread is three times the level, 9 pixels on each side, so 16 grows to 34.
    EXPECT_EQ(blurred->pixelWidth(), 16 + 2 * 9);
    EXPECT_EQ(blurred->rgba(), kit::media::ImageFilters::gaussianBlur(stripes, 3.0)->rgba());
    // The centre of the 34-pixel result. Red averages 127.5 over the stripes, so a value near that
    // shows they have blended.
    auto middle = blurred->pixelAt(17, 17);
    EXPECT_GT(middle[0], 100);
    EXPECT_LT(middle[0], 155);
}

} // namespace
} // namespace zelmora
