#include "Extends/Zelmora_Color.h"

#include "kit/foundation/Text.h"
#include "kit/foundation/Value.h"

#include <array>

namespace zelmora {

namespace {

std::array<double, 3> decimalTriples(std::string_view name)
{
    std::array<double, 3> components {};
    for (size_t i = 0; i < components.size(); ++i)
        components[i] = kit::intValueOfText(kit::text::substring(name, i * 3, 3));
    return components;
}

std::array<double, 3> hexPairs(std::string_view name)
{
    std::array<double, 3> components {};
    for (size_t i = 0; i < components.size(); ++i) {
        float high = Zelmora_Color::getFloatFromHex(kit::text::utf16UnitAt(name, i * 2).value_or(u'0'));
        float low = Zelmora_Color::getFloatFromHex(kit::text::utf16UnitAt(name, i * 2 + 1).value_or(u'0'));
        components[i] = 16 * high + low;
    }
    return components;
}

} // namespace

std::optional<kit::ui::Color> Zelmora_Color::getColorWithName(std::string_view name)
{
    std::array<double, 3> components {};
    switch (kit::text::utf16Length(name)) {
    case 9: components = decimalTriples(name); break;
    case 6: components = hexPairs(name); break;
    default: return std::nullopt;
    }
    return kit::ui::Color::rgb(components[0] / 255, components[1] / 255, components[2] / 255, 1);
}

float Zelmora_Color::getFloatFromHex(char16_t character)
{
    if (character >= u'0' && character <= u'9')
        return static_cast<float>(character - u'0');
    if (character >= u'A' && character <= u'F')
        return static_cast<float>(character - u'A' + 10);
    return 0;
}

} // namespace zelmora
