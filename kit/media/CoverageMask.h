#pragma once

// Coverage from 0 to 1 per pixel of a box, row by row. Only rows that something covers hold
// floats, and a row equal to the one stored before it shares that one's floats: a rectangle over a
// whole screen keeps three rows, a small shape only its own, and clips nested inside each other no
// longer hold a screen's worth of floats apiece.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kit::media {

class CoverageMask {
public:
    CoverageMask() = default;
    // Nothing covered yet.
    CoverageMask(int width, int height);

    int width() const { return m_width; }
    int height() const { return m_height; }

    // The row's coverage, or null where nothing is covered.
    const float* row(int y) const
    {
        auto stored = m_rowOf[static_cast<std::size_t>(y)];
        return stored < 0 ? nullptr : &m_rows[static_cast<std::size_t>(stored) * static_cast<std::size_t>(m_width)];
    }
    float at(int x, int y) const
    {
        const float* values = row(y);
        return values ? values[x] : 0.0f;
    }

    // `coverage` holds width() values. Setting rows from the top down lets equal neighbours share.
    void setRow(int y, const float* coverage);
    // Each pixel times the clip's: the part of this mask inside `clip`, of the same size.
    CoverageMask intersected(const CoverageMask& clip) const;

    // How many rows of floats the mask holds.
    std::size_t storedRows() const;

private:
    bool equalsLastStored(const float* coverage) const;

    int m_width = 0;
    int m_height = 0;
    std::vector<std::int32_t> m_rowOf; // Index of the row's floats in m_rows, -1 for none.
    std::vector<float> m_rows;
};

} // namespace kit::media
