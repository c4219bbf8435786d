#pragma once

// Named photo effects over an image's pixels. A filter is taken from a fixed table by its name; its
// numeric inputs each have a default and a slider range, and can be set before the output is made.
// Colours are worked on straight (not premultiplied) and alpha is kept, except by the blur.
//
// The looks, in simple standard forms:
// - "CIColorCrossPolynomial": each channel a polynomial of r, g, b (r², g², b², rg, gb, br, 1);
//   the coefficients are the identity, so the output equals the input.
// - "CIDissolveTransition" (inputTime 0, slider 0…1) cross-fades the picture towards a second image
//   by inputTime; "CIExclusionBlendMode" blends it with a second image as a + b - 2ab. No second
//   image can be handed in, so each brings its own: a light haze from warm cream at the top to soft
//   rose at the bottom for the dissolve, a deep blue for the exclusion (blue shadows, warm lights).
// - "CIFalseColor": the luminance (Rec. 709) maps from dark red (0.3, 0, 0) to (1, 0.9, 0.8).
// - "CIGammaAdjust": every channel to the power inputPower (default 1, slider 0.25…4).
// - "CILinearToSRGBToneCurve": the sRGB transfer curve applied to linear values (brightens).
// - "CIPhotoEffectChrome": saturation × 1.5 and contrast × 1.2 about mid grey (vivid).
// - "CIPhotoEffectFade": saturation × 0.6, then the range pressed into 0.1…0.9 (lifted blacks).
// - "CIPhotoEffectProcess": red × 0.9 and blue × 1.1 + 0.05 after a slight desaturation (cool).
// - "CIPhotoEffectTransfer": red × 1.1 + 0.03 and blue × 0.85 (warm, aged).
// - "CIGloom": each pixel moves towards its product with a blur of its surroundings (inputRadius
//   default 10, slider 0…100; inputIntensity default 0.5, slider 0…1), which dulls highlights.
// - "CIGaussianBlur": ImageFilters::gaussianBlur with inputRadius (default 10, slider 0…100); the
//   output is larger than the input by the blur's spread.

#include "kit/media/Image.h"

#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace kit::media {

struct FilterInput {
    std::string_view key;
    double defaultValue;
    double sliderMin;
    double sliderMax;
};

class PhotoFilter {
public:
    // Nothing for a name outside the table.
    static std::optional<PhotoFilter> filterWithName(std::string_view name);
    static std::span<const std::string_view> filterNames();

    std::string_view name() const;
    std::span<const FilterInput> numericInputs() const;
    // False, changing nothing, for a key the filter does not have.
    bool setValue(std::string_view key, double value);
    // The default for a key the filter does not have is 0.
    double value(std::string_view key) const;

    // A new image, or nothing when the input is empty.
    std::shared_ptr<kit::ui::Image> outputImage(const kit::ui::Image& input) const;

    struct Definition;

private:
    explicit PhotoFilter(const Definition& definition);

    const Definition* m_definition;
    std::vector<double> m_values;
};

} // namespace kit::media
