#pragma once

// Colours the service sends as text (product and account cells, advertisements): nine decimal
// digits in three triples ("255000000") or six hex digits in three pairs ("FF0000"). Only the
// upper-case hex letters count; any other character, lower-case letters included, reads as 0.

#include "kit/graphics/Color.h"

#include <optional>
#include <string_view>

namespace zelmora {

class Zelmora_Color {
public:
    // An opaque colour, or nothing for a text that is neither 9 nor 6 characters long.
    static std::optional<kit::ui::Color> getColorWithName(std::string_view name);
    static float getFloatFromHex(char16_t character);
};

} // namespace zelmora
