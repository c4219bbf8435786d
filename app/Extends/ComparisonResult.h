#pragma once

// The answer of the platform's comparison operations, which its sorts by operation name use.

namespace zelmora {

enum class ComparisonResult {
    OrderedAscending = -1,
    OrderedSame = 0,
    OrderedDescending = 1,
};

template<typename T>
ComparisonResult compareAscending(const T& left, const T& right)
{
    if (left < right)
        return ComparisonResult::OrderedAscending;
    if (right < left)
        return ComparisonResult::OrderedDescending;
    return ComparisonResult::OrderedSame;
}

} // namespace zelmora
