#pragma once

// Photo effects for the filter screen and the locked-avatar blur. A filter is named either by a
// kit filter name ("CI…") or by one of the effects below, written as its selector name (with the
// trailing colon); both kinds are looked up in fixed tables, never by a name built at run time.

#include <memory>
#include <string_view>

namespace kit::media {
class FilterContext;
class PhotoFilter;
} // namespace kit::media

namespace kit::ui {
class Image;
}

namespace zelmora {

using FilterEffect = std::shared_ptr<kit::ui::Image> (*)(const std::shared_ptr<kit::ui::Image>& image,
    kit::media::FilterContext& context);

// The picture itself.
std::shared_ptr<kit::ui::Image> orginFilterWithCIContext(const std::shared_ptr<kit::ui::Image>& image,
    kit::media::FilterContext& context);
// The picture through the named kit filter with its numeric inputs at their slider means; nothing
// for no picture, a name outside the table, or a filter that gives no output.
std::shared_ptr<kit::ui::Image> filterWithName(const std::shared_ptr<kit::ui::Image>& image, std::string_view name,
    kit::media::FilterContext& context);
// Every numeric input whose slider has a range is set to the middle of it.
void setFilterAttributeByFilter(kit::media::PhotoFilter& filter);
// Gloom at its defaults, then gamma 0.75: dulled highlights, lifted mid tones.
std::shared_ptr<kit::ui::Image> Unreal(const std::shared_ptr<kit::ui::Image>& image, kit::media::FilterContext& context);
// A Gaussian blur of `level`, grown by the blur's spread; the locked avatars use 3.0.
std::shared_ptr<kit::ui::Image> blurryImageWithLevel(const kit::ui::Image& image, double level);

// A kit filter by its "CI" name, else the effect of that selector name; nothing for an unknown
// effect or no output.
std::shared_ptr<kit::ui::Image> imageByApplyingFilterNamed(const std::shared_ptr<kit::ui::Image>& image,
    std::string_view name, kit::media::FilterContext& context);
// The effect named by a selector name ("orginFilterWithCIContext:", "Unreal:"); nothing otherwise.
FilterEffect filterEffectNamed(std::string_view selector);

} // namespace zelmora
