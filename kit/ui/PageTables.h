#pragma once

// The table cells the layout library will allocate for a page, tallied while the page's tree is
// walked. The library keeps each table as a full grid, rows times columns, every position a cell
// whether the page wrote one or not, so a table of a thousand empty rows under one wide row costs
// a million cells. Spans are counted as bounded (PageAttributes).
//
// A style sheet can make any element a table, row or cell; on a page whose styles do, every element
// is counted as the table it may become: its children and grandchildren as rows, and the most
// children any of them has as columns.

#include <cstddef>
#include <vector>

namespace kit::ui {

class PageTables {
public:
    static constexpr int NONE = -1;

    // Each returns the index the element's descendants pass back (NONE where there is none).
    int openTable();
    int openRow(int table);
    void addCell(int table, int row, long colspan, long rowspan);

    // An element counted as a table a style sheet may make of it.
    void addPossibleTable(std::size_t rows, std::size_t columns);

    // All the cells the page's tables may allocate.
    std::size_t cells() const;

private:
    struct Table {
        std::size_t rows = 0;
        std::size_t widestRow = 0;
        // Columns that rows below may be pushed along by cells spanning down into them.
        std::size_t carried = 0;
    };

    std::vector<Table> m_tables;
    std::vector<std::size_t> m_rowWidths;
    std::vector<int> m_rowTables;
    std::size_t m_possibleCells = 0;
};

} // namespace kit::ui
