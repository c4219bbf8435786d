#pragma once

// The colour markup of the account centre's lines: "Stamps left: <B1002C>12</> this month" draws
// "Stamps left: " in the line's own colour, "12" in the colour B1002C, and " this month" in the
// line's colour again. The text is cut at every "<"; a piece with a ">" names a colour before it
// (six upper-case hex digits or nine decimal ones) and draws only what follows it up to the next
// ">"; a name that is no colour, such as the "/" of a closing mark, draws in the line's colour.

#include "kit/graphics/Color.h"
#include "kit/graphics/Font.h"
#include "kit/ui/AttributedString.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelmora {

class AccountMarkup {
public:
    struct Piece {
        std::string text;
        std::optional<kit::ui::Color> color; // None: the line's colour.
        bool operator==(const Piece&) const = default;
    };

    // The pieces in order; empty ones are left out.
    static std::vector<Piece> parse(std::string_view text);
    static kit::ui::AttributedString attributedLine(std::string_view text, const kit::ui::Font& font,
        const kit::ui::Color& defaultColor);
};

} // namespace zelmora
