/*
 * Adds up rows and spanning columns per table and widths per row while the tree is walked, and
 * joins the two in cells() through the table index kept for each row.
 */
#include "kit/ui/PageTables.h"

#include <algorithm>

namespace kit::ui {

int PageTables::openTable()
{
    m_tables.emplace_back();
    return static_cast<int>(m_tables.size()) - 1;
}

int PageTables::openRow(int table)
{
    if (table == NONE)
        return NONE;
    ++m_tables[static_cast<std::size_t>(table)].rows;
    m_rowWidths.push_back(0);
    m_rowTables.push_back(table);
    return static_cast<int>(m_rowWidths.size()) - 1;
}

void PageTables::addCell(int table, int row, long colspan, long rowspan)
{
    if (table == NONE || row == NONE)
        return;
    auto columns = static_cast<std::size_t>(std::max(1L, colspan));
    m_rowWidths[static_cast<std::size_t>(row)] += columns;
    // A rowspan of 0 counts too: in HTML it reaches to the end of the row group.
    if (rowspan != 1)
        m_tables[static_cast<std::size_t>(table)].carried += columns;
}

void PageTables::addPossibleTable(std::size_t rows, std::size_t columns)
{
    m_possibleCells += rows * std::max<std::size_t>(columns, 1);
}

std::size_t PageTables::cells() const
{
    // The widest rows are found in a copy, so the tally can go on afterwards.
    auto tables = m_tables;
    for (std::size_t row = 0; row < m_rowWidths.size(); ++row) {
        auto& table = tables[static_cast<std::size_t>(m_rowTables[row])];
        table.widestRow = std::max(table.widestRow, m_rowWidths[row]);
    }
    std::size_t cells = m_possibleCells;
    // Two rows, the wider of 3 columns, with one spanning cell of colspan 2 make 2 * (3 + 2) = 10.
    for (const auto& table : tables)
        cells += table.rows * (table.widestRow + table.carried);
    return cells;
}

} // namespace kit::ui
