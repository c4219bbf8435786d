#pragma once

// Reads what a gradient button draws, as a member sees its face, border and title.

#include "Common/NVUIGradientButton.h"

#include "kit/graphics/Color.h"
#include "kit/graphics/Geometry.h"
#include "kit/ui/DrawingContext.h"

#include <optional>
#include <string>
#include <vector>

namespace zelmora::testing {

struct Drawn {
    std::vector<kit::ui::Color> gradient; // Top, middle, bottom; empty when filled flat.
    std::optional<kit::ui::Color> fill;
    std::optional<kit::ui::Color> border;
    std::string title;
    kit::ui::Color titleColor;
    std::optional<kit::ui::Color> titleShadow;
    std::optional<kit::ui::Rect> titleRect;

    // The colour of the face: the middle of its gradient, or its flat fill.
    std::optional<kit::ui::Color> face() const
    {
        return gradient.empty() ? fill : std::optional<kit::ui::Color>(gradient.at(1));
    }
};

inline Drawn drawnBy(NVUIGradientButton& button)
{
    kit::ui::DrawingContext context(button.bounds());
    button.draw(context);
    Drawn drawn;
    for (const auto& command : context.commands()) {
        if (auto* gradient = std::get_if<kit::ui::draw::DrawLinearGradient>(&command)) {
            for (const auto& stop : gradient->gradient.stops)
                drawn.gradient.push_back(stop.color);
        } else if (auto* fill = std::get_if<kit::ui::draw::FillPath>(&command); fill && !drawn.fill) {
            drawn.fill = fill->color; // The flat fill comes before any badge.
        } else if (auto* stroke = std::get_if<kit::ui::draw::StrokePath>(&command)) {
            drawn.border = stroke->color;
        } else if (auto* shadow = std::get_if<kit::ui::draw::SetShadow>(&command)) {
            drawn.titleShadow = shadow->color;
        } else if (auto* text = std::get_if<kit::ui::draw::DrawText>(&command)) {
            drawn.title = text->text; // The title is the last text drawn.
            drawn.titleColor = text->color;
            drawn.titleRect = text->rect;
        }
    }
    return drawn;
}

} // namespace zelmora::testing
