/*
 * Looks up a named effect in a fixed table, holds the numbers set for it and renders a new image
 * from them. A filter points at its table entry and keeps its values in the order of the entry's
 * inputs; outputImage hands them to the entry's function, which reads them by position. Effects
 * that treat all channels alike go through mapLevels, those that mix or tell channels apart
 * through mapColours, while the dissolve and gloom walk the pixels themselves because they also
 * need the row or the surroundings.
 */
#include "kit/media/PhotoFilter.h"

#include "kit/media/GaussianBlur.h"
#include "kit/media/ImageFilters.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kit::media {

using kit::ui::Image;
using Values = std::span<const double>;
using Rgb = std::array<float, 3>;

// One table entry. The order of `inputs` is a contract with `render`, which reads values[0],
// values[1] and so on without looking at keys, so reordering the inputs means changing the
// function too.
struct PhotoFilter::Definition {
    std::string_view name;
    std::vector<FilterInput> inputs;
    std::shared_ptr<Image> (*render)(const Image& input, Values values);
};

namespace {

// Clamping comes first, so effects may overshoot 0…1 freely. Adding 0.5 makes the truncating cast
// round to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1.2 is cut to 1 and gives 255.
std::uint8_t unitToByte(float value)
{
    return static_cast<std::uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255 + 0.5f);
}

// Each byte level as a fraction of 255, built on the first call and shared by the effects.
// unitToByte takes every entry back to its own level, so an effect that changes nothing loses
// nothing.
const std::array<float, 256>& unitValues()
{
    static const auto table = [] {
        std::array<float, 256> values {};
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = static_cast<float>(i) / 255.0f;
        return values;
    }();
    return table;
}

// Starting from a copy carries the size, scale and alpha over; the effects then overwrite only the
// three colour bytes of each pixel.
std::shared_ptr<Image> copyOf(const Image& input)
{
    return std::make_shared<Image>(input.pixelWidth(), input.pixelHeight(), input.scale(), input.rgba());
}

// A per-channel curve, worked out once for each of the 256 levels.
template <typename Curve> std::shared_ptr<Image> mapLevels(const Image& input, Curve curve)
{
    // The curve runs 256 times whatever the picture's size, which keeps std::pow cheap. It sees a
    // level and nothing else, so it cannot depend on the channel, the position or the other
    // channels.
    std::array<std::uint8_t, 256> levels {};
    for (size_t i = 0; i < levels.size(); ++i)
        levels[i] = unitToByte(curve(unitValues()[i]));
    auto output = copyOf(input);
    auto* rgba = output->rgba().data(); // Once: each non-const access checks for shared bytes.
    for (size_t i = 0, n = output->rgba().size(); i < n; i += 4) {
        rgba[i] = levels[rgba[i]];
        rgba[i + 1] = levels[rgba[i + 1]];
        rgba[i + 2] = levels[rgba[i + 2]];
    }
    return output;
}

// For effects where a channel's result depends on the other channels or on which channel it is.
// The map may return values outside 0…1, as they are cut only when written back.
template <typename ColourMap> std::shared_ptr<Image> mapColours(const Image& input, ColourMap map)
{
    const auto& unit = unitValues();
    auto output = copyOf(input);
    auto* rgba = output->rgba().data();
    for (size_t i = 0, n = output->rgba().size(); i < n; i += 4) {
        // All three channels are read before any is written, because the output is also the source
        // and the map may need every old value.
        Rgb colour = map(Rgb { unit[rgba[i]], unit[rgba[i + 1]], unit[rgba[i + 2]] });
        rgba[i] = unitToByte(colour[0]);
        rgba[i + 1] = unitToByte(colour[1]);
        rgba[i + 2] = unitToByte(colour[2]);
    }
    return output;
}

// The weights add up to 1, so a grey pixel's luminance is its own level. They are applied to the
// stored values without undoing any gamma.
float luminance(const Rgb& c) { return 0.2126f * c[0] + 0.7152f * c[1] + 0.0722f * c[2]; }

// Moves each channel along the line from grey: 0 gives grey, 1 no change, and more than 1 pushes
// outward. Pure red at 1.5 becomes about (1.39, -0.11, -0.11), left unclamped for the next step.
Rgb saturate(const Rgb& c, float amount)
{
    float grey = luminance(c);
    return { grey + (c[0] - grey) * amount, grey + (c[1] - grey) * amount, grey + (c[2] - grey) * amount };
}

// Mid grey stays put and the rest spreads from it: at 1.2, 0.75 becomes 0.8 and 0.25 becomes 0.2.
Rgb contrast(const Rgb& c, float amount)
{
    return { 0.5f + (c[0] - 0.5f) * amount, 0.5f + (c[1] - 0.5f) * amount, 0.5f + (c[2] - 0.5f) * amount };
}

// The second image of the two blends: nothing hands one in, so each has one of its own. The
// dissolve's target is a light haze from warm cream at the top to soft rose at the bottom; the
// exclusion's backdrop a deep blue, which turns shadows blue and warms the highlights.
constexpr Rgb kDissolveTop { 1.0f, 0.925f, 0.824f };
constexpr Rgb kDissolveBottom { 0.925f, 0.769f, 0.808f };
constexpr Rgb kExclusionBackdrop { 0.1f, 0.15f, 0.35f };

// The picture cross-faded towards the haze by inputTime (0 the picture, 1 the haze).
std::shared_ptr<Image> dissolve(const Image& input, Values values)
{
    // setValue stores any number, so the range is enforced here; beyond 1 the mix would overshoot
    // the haze.
    auto time = static_cast<float>(std::clamp(values[0], 0.0, 1.0));
    const auto& unit = unitValues();
    auto output = copyOf(input);
    auto* rgba = output->rgba().data();
    const int width = output->pixelWidth(), height = output->pixelHeight();
    for (int y = 0; y < height; ++y) {
        // Runs from 0 on the top row to 1 on the bottom one. A single row would divide by zero, so
        // it takes the middle of the haze.
        float along = height > 1 ? static_cast<float>(y) / static_cast<float>(height - 1) : 0.5f;
        auto* row = rgba + static_cast<size_t>(y) * static_cast<size_t>(width) * 4;
        for (size_t i = 0, n = static_cast<size_t>(width) * 4; i < n; i += 4) {
            for (size_t c = 0; c < 3; ++c) {
                float target = kDissolveTop[c] + (kDissolveBottom[c] - kDissolveTop[c]) * along;
                float v = unit[row[i + c]];
                row[i + c] = unitToByte(v + (target - v) * time);
            }
        }
    }
    return output;
}

// The standard exclusion blend a + b - 2ab of the picture over its backdrop.
std::shared_ptr<Image> exclusion(const Image& input, Values)
{
    // Black becomes the backdrop itself and white its complement, (0.9, 0.85, 0.65). With both
    // operands in 0…1 the result stays there too.
    return mapColours(input, [](const Rgb& c) {
        Rgb out;
        for (size_t i = 0; i < 3; ++i)
            out[i] = c[i] + kExclusionBackdrop[i] - 2 * c[i] * kExclusionBackdrop[i];
        return out;
    });
}

// The polynomial's coefficients are the identity, which gives every colour back unchanged.
std::shared_ptr<Image> crossPolynomial(const Image& input, Values) { return copyOf(input); }

std::shared_ptr<Image> falseColor(const Image& input, Values)
{
    // Luminance 0 gives `dark`, 1 gives `light`, and 0.5 lands halfway at (0.65, 0.45, 0.4).
    static constexpr Rgb dark { 0.3f, 0, 0 }, light { 1, 0.9f, 0.8f };
    return mapColours(input, [](const Rgb& c) {
        float l = luminance(c);
        return Rgb { dark[0] + (light[0] - dark[0]) * l, dark[1] + (light[1] - dark[1]) * l, dark[2] + (light[2] - dark[2]) * l };
    });
}

std::shared_ptr<Image> gammaAdjust(const Image& input, Values values)
{
    // The power is used as set, even outside the slider range: 2 takes 0.5 to 0.25, 0.5 takes 0.25
    // to 0.5, and 0 turns every level white.
    auto power = static_cast<float>(values[0]);
    return mapLevels(input, [power](float v) { return std::pow(v, power); });
}

std::shared_ptr<Image> linearToSrgb(const Image& input, Values)
{
    // Of the 256 levels only 0 takes the straight part, as 1/255 is already about 0.0039. Level 1
    // goes through the power and comes out as 13.
    return mapLevels(input, [](float v) { return v <= 0.0031308f ? 12.92f * v : 1.055f * std::pow(v, 1 / 2.4f) - 0.055f; });
}

std::shared_ptr<Image> chrome(const Image& input, Values)
{
    return mapColours(input, [](const Rgb& c) { return contrast(saturate(c, 1.5f), 1.2f); });
}

std::shared_ptr<Image> fade(const Image& input, Values)
{
    return mapColours(input, [](const Rgb& c) {
        Rgb s = saturate(c, 0.6f);
        return Rgb { 0.1f + 0.8f * s[0], 0.1f + 0.8f * s[1], 0.1f + 0.8f * s[2] };
    });
}

std::shared_ptr<Image> process(const Image& input, Values)
{
    return mapColours(input, [](const Rgb& c) {
        Rgb s = saturate(c, 0.85f);
        // Blue is lifted even in black, to 0.05, and clips once s[2] passes about 0.86.
        return Rgb { s[0] * 0.9f, s[1], s[2] * 1.1f + 0.05f };
    });
}

std::shared_ptr<Image> transfer(const Image& input, Values)
{
    return mapColours(input, [](const Rgb& c) { return Rgb { c[0] * 1.1f + 0.03f, c[1], c[2] * 0.85f }; });
}

// The colour channels blurred with the edge pixels repeated outward, so the border is not darkened.
std::vector<float> blurredColours(const Image& input, double sigma)
{
    int border = GaussianBlur::spread(sigma);
    int w = input.pixelWidth(), h = input.pixelHeight();
    int width = w + 2 * border, height = h + 2 * border;
    const auto& unit = unitValues();
    std::vector<float> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    for (int y = 0; y < height; ++y) {
        // Clamping repeats the edge pixels: with w = 4 and border = 2, the padded columns read 0,
        // 0, 0, 1, 2, 3, 3, 3. It needs at least one row and column, which outputImage guarantees.
        int sy = std::clamp(y - border, 0, h - 1);
        for (int x = 0; x < width; ++x) {
            int sx = std::clamp(x - border, 0, w - 1);
            const auto* source = &input.rgba()[(static_cast<size_t>(sy) * static_cast<size_t>(w) + static_cast<size_t>(sx)) * 4];
            auto* target = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3];
            for (size_t c = 0; c < 3; ++c)
                target[c] = unit[source[c]];
        }
    }
    GaussianBlur::apply(pixels, width, height, 3, sigma);
    std::vector<float> inner(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
    for (int y = 0; y < h; ++y) {
        // Skips the border above and to the left, so `inner` lines up with the input pixel for
        // pixel.
        auto from = pixels.begin() + static_cast<std::ptrdiff_t>((static_cast<size_t>(y + border) * static_cast<size_t>(width) + static_cast<size_t>(border)) * 3);
        std::copy(from, from + w * 3, inner.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * static_cast<size_t>(w) * 3));
    }
    return inner;
}

std::shared_ptr<Image> gloom(const Image& input, Values values)
{
    auto blurred = blurredColours(input, values[0]);
    auto intensity = static_cast<float>(std::clamp(values[1], 0.0, 1.0));
    const auto& unit = unitValues();
    auto output = copyOf(input);
    auto* rgba = output->rgba().data();
    // `i` steps over four bytes a pixel and `j` over three floats, since the blurred copy has no
    // alpha.
    for (size_t i = 0, j = 0, n = output->rgba().size(); i < n; i += 4, j += 3) {
        for (size_t c = 0; c < 3; ++c) {
            float v = unit[rgba[i + c]];
            // With v = 0.8, a blur of 0.5 and intensity 0.5, the product is 0.4 and the result
            // 0.6. White surroundings leave a pixel as it was.
            rgba[i + c] = unitToByte(v + (v * blurred[j + c] - v) * intensity);
        }
    }
    return output;
}

std::shared_ptr<Image> gaussian(const Image& input, Values values) { return ImageFilters::gaussianBlur(input, values[0]); }

// The table lives until the program ends, so filters can keep plain pointers to its entries and
// names can be handed out as views. Its order is also that of filterNames.
const std::vector<PhotoFilter::Definition>& definitions()
{
    static const std::vector<PhotoFilter::Definition> table {
        { "CIColorCrossPolynomial", {}, crossPolynomial },
        { "CIDissolveTransition", { { "inputTime", 0, 0, 1 } }, dissolve },
        { "CIExclusionBlendMode", {}, exclusion },
        { "CIFalseColor", {}, falseColor },
        { "CIGammaAdjust", { { "inputPower", 1, 0.25, 4 } }, gammaAdjust },
        { "CILinearToSRGBToneCurve", {}, linearToSrgb },
        { "CIPhotoEffectChrome", {}, chrome },
        { "CIPhotoEffectFade", {}, fade },
        { "CIPhotoEffectProcess", {}, process },
        { "CIPhotoEffectTransfer", {}, transfer },
        { "CIGloom", { { "inputRadius", 10, 0, 100 }, { "inputIntensity", 0.5, 0, 1 } }, gloom },
        { "CIGaussianBlur", { { "inputRadius", 10, 0, 100 } }, gaussian },
    };
    return table;
}

} // namespace

std::optional<PhotoFilter> PhotoFilter::filterWithName(std::string_view name)
{
    for (const auto& definition : definitions()) {
        if (definition.name == name)
            return PhotoFilter(definition);
    }
    return std::nullopt;
}

std::span<const std::string_view> PhotoFilter::filterNames()
{
    static const auto names = [] {
        std::vector<std::string_view> list;
        for (const auto& definition : definitions())
            list.push_back(definition.name);
        return list;
    }();
    return names;
}

// Fills m_values with one default per input; setValue and value rely on the two lists having
// matching indexes.
PhotoFilter::PhotoFilter(const Definition& definition)
    : m_definition(&definition)
{
    for (const auto& input : definition.inputs)
        m_values.push_back(input.defaultValue);
}

std::string_view PhotoFilter::name() const { return m_definition->name; }

std::span<const FilterInput> PhotoFilter::numericInputs() const { return m_definition->inputs; }

// Stores the number unchecked: the slider range is only advice for a control, and effects that
// need a limit clamp for themselves.
bool PhotoFilter::setValue(std::string_view key, double value)
{
    const auto& inputs = m_definition->inputs;
    for (size_t i = 0; i < inputs.size(); ++i) {
        if (inputs[i].key == key) {
            m_values[i] = value;
            return true;
        }
    }
    return false;
}

double PhotoFilter::value(std::string_view key) const
{
    const auto& inputs = m_definition->inputs;
    for (size_t i = 0; i < inputs.size(); ++i) {
        if (inputs[i].key == key)
            return m_values[i];
    }
    return 0;
}

std::shared_ptr<Image> PhotoFilter::outputImage(const Image& input) const
{
    if (input.pixelWidth() <= 0 || input.pixelHeight() <= 0 || input.rgba().empty())
        return nullptr;
    return m_definition->render(input, m_values);
}

} // namespace kit::media
