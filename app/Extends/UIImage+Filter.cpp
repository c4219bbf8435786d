#include "Extends/UIImage+Filter.h"

#include "kit/media/FilterContext.h"
#include "kit/media/Image.h"
#include "kit/media/PhotoFilter.h"

#include <array>
#include <utility>

namespace zelmora {

std::shared_ptr<kit::ui::Image> orginFilterWithCIContext(const std::shared_ptr<kit::ui::Image>& image,
    kit::media::FilterContext&)
{
    return image;
}

void setFilterAttributeByFilter(kit::media::PhotoFilter& filter)
{
    for (const auto& input : filter.numericInputs()) {
        if (input.sliderMin != input.sliderMax)
            filter.setValue(input.key, (input.sliderMin + input.sliderMax) / 2);
    }
}

std::shared_ptr<kit::ui::Image> filterWithName(const std::shared_ptr<kit::ui::Image>& image, std::string_view name,
    kit::media::FilterContext& context)
{
    auto filter = kit::media::PhotoFilter::filterWithName(name);
    if (!image || !filter)
        return nullptr;
    setFilterAttributeByFilter(*filter);
    return context.render(*filter, *image);
}

std::shared_ptr<kit::ui::Image> Unreal(const std::shared_ptr<kit::ui::Image>& image, kit::media::FilterContext& context)
{
    auto gloom = kit::media::PhotoFilter::filterWithName("CIGloom");
    auto gamma = kit::media::PhotoFilter::filterWithName("CIGammaAdjust");
    if (!image || !gloom || !gamma)
        return nullptr;
    gamma->setValue("inputPower", 0.75);
    auto gloomed = context.render(*gloom, *image);
    return gloomed ? context.render(*gamma, *gloomed) : nullptr;
}

std::shared_ptr<kit::ui::Image> blurryImageWithLevel(const kit::ui::Image& image, double level)
{
    kit::media::FilterContext context;
    auto blur = kit::media::PhotoFilter::filterWithName("CIGaussianBlur");
    if (!blur)
        return std::make_shared<kit::ui::Image>(image.pixelWidth(), image.pixelHeight(), image.scale(), image.rgba());
    blur->setValue("inputRadius", level);
    return context.render(*blur, image);
}

FilterEffect filterEffectNamed(std::string_view selector)
{
    static constexpr std::array<std::pair<std::string_view, FilterEffect>, 2> effects { {
        { "orginFilterWithCIContext:", orginFilterWithCIContext },
        { "Unreal:", Unreal },
    } };
    for (const auto& [name, effect] : effects) {
        if (name == selector)
            return effect;
    }
    return nullptr;
}

std::shared_ptr<kit::ui::Image> imageByApplyingFilterNamed(const std::shared_ptr<kit::ui::Image>& image,
    std::string_view name, kit::media::FilterContext& context)
{
    if (name.starts_with("CI"))
        return filterWithName(image, name, context);
    auto effect = filterEffectNamed(name);
    return effect ? effect(image, context) : nullptr;
}

} // namespace zelmora
