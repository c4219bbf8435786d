#pragma once

// A row of a table: its section and its row in that section.

#include <compare>

namespace kit::ui {

struct IndexPath {
    int section = 0;
    int row = 0;

    static IndexPath indexPathForRow(int row, int section) { return { section, row }; }
    auto operator<=>(const IndexPath&) const = default;
};

} // namespace kit::ui
