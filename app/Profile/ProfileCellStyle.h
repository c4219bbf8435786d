#pragma once

// The look the own-profile screens share: rows on the grouped backgrounds "more_cell_bg_%d" (0 the
// only row of a section, 1 the first, 3 the last, 2 those between) with names in dark grey.

#include "kit/graphics/Color.h"

#include <memory>
#include <string>

namespace kit::ui {
class TableViewCell;
}

namespace zelmora {

class ProfileCellStyle {
public:
    static int backgroundIndex(int row, int rowCount);
    static void setBackground(kit::ui::TableViewCell& cell, int row, int rowCount);
    // The accessory arrow "more_arrow", 10 by 14 points.
    static void setArrow(kit::ui::TableViewCell& cell);
    static kit::ui::Color nameColour() { return kit::ui::Color::rgb255(84, 84, 84); }
};

} // namespace zelmora
