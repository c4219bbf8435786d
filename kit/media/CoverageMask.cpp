/*
 * Maps each row of a mask to a run of floats in m_rows, which setRow() appends to and never
 * shrinks. intersected() builds its result through setRow() as well, so products that come out
 * empty or equal are stored as sparingly.
 */
#include "kit/media/CoverageMask.h"

#include <algorithm>
#include <cstring>

namespace kit::media {

CoverageMask::CoverageMask(int width, int height)
    : m_width(std::max(width, 0))
    , m_height(std::max(height, 0))
    , m_rowOf(static_cast<std::size_t>(m_height), -1)
{
}

// Rows are compared bit for bit, so that sharing never changes a value.
void CoverageMask::setRow(int y, const float* coverage)
{
    auto width = static_cast<std::size_t>(m_width);
    auto& stored = m_rowOf[static_cast<std::size_t>(y)];
    // A width of zero also counts as empty, which returns before the division by width below.
    bool empty = std::all_of(coverage, coverage + width, [](float value) {
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        return bits == 0;
    });
    if (empty) {
        stored = -1;
        return;
    }
    // Only the latest stored row is compared: A, B, A stores three rows, while A, empty, A stores
    // one.
    if (!equalsLastStored(coverage))
        m_rows.insert(m_rows.end(), coverage, coverage + width);
    stored = static_cast<std::int32_t>(m_rows.size() / width - 1);
}

bool CoverageMask::equalsLastStored(const float* coverage) const
{
    auto width = static_cast<std::size_t>(m_width);
    return !m_rows.empty() && std::memcmp(&m_rows[m_rows.size() - width], coverage, width * sizeof(float)) == 0;
}

CoverageMask CoverageMask::intersected(const CoverageMask& clip) const
{
    CoverageMask result(m_width, m_height);
    std::vector<float> product(static_cast<std::size_t>(m_width));
    for (int y = 0; y < m_height; ++y) {
        const float* own = row(y);
        if (!own)
            continue;
        // Whatever lies beyond a smaller clip counts as uncovered.
        const float* other = y < clip.m_height ? clip.row(y) : nullptr;
        for (int x = 0; x < m_width; ++x)
            product[static_cast<std::size_t>(x)] = own[x] * (other && x < clip.m_width ? other[x] : 0.0f);
        result.setRow(y, product.data());
    }
    return result;
}

std::size_t CoverageMask::storedRows() const
{
    return m_width > 0 ? m_rows.size() / static_cast<std::size_t>(m_width) : 0;
}

} // namespace kit::media
