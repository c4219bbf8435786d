#pragma once

// A row's place in a table view: its section and its row within the section. Screens key the work
// they run for rows (image downloads, cells) by it, so it compares and orders as a value.

#include <compare>

namespace kit::ui {

struct IndexPath {
    int section = 0;
    int row = 0;

    static IndexPath indexPathForRow(int row, int inSection) { return { inSection, row }; }
    auto operator<=>(const IndexPath&) const = default;
};

} // namespace kit::ui
