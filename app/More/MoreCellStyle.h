#pragma once

// What the settings screens share in their look: before version 7 of the platform their grouped
// rows carry drawn backgrounds ("more_cell_bg_%d", numbered 0 for the only row of a section, 1 for
// the first, 3 for the last and 2 for a row between).

#include <string>

namespace zelmora {

class MoreCellStyle {
public:
    static bool isVersion7OrLater();
    static int backgroundIndex(int row, int rowCount);
    // "<prefix><index>", as "more_cell_bg_2".
    static std::string backgroundName(const char* prefix, int row, int rowCount);
};

} // namespace zelmora
