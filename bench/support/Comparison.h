#pragma once

// One row of the table bench/run.sh prints: a figure of ours beside the bare library doing the
// same work in the same run, their ratio (above 1: ours is faster) and the goal set for it. The
// row is a line of its own that run.sh picks out of each program's output.

#include <cstdio>
#include <string>

namespace bench {

enum class Better { Higher, Lower };

inline void printComparison(const std::string& what, double ours, double bare, const std::string& unit, Better better,
    const std::string& goal)
{
    if (ours <= 0 || bare <= 0) {
        std::printf("comparison: %s | - | - | - | %s\n", what.c_str(), goal.c_str());
        return;
    }
    double ratio = better == Better::Higher ? ours / bare : bare / ours;
    std::printf("comparison: %s | %.4g %s | %.4g %s | %.3f | %s\n", what.c_str(), ours, unit.c_str(), bare, unit.c_str(), ratio,
        goal.c_str());
}

// A row with no bare library to set beside it: a figure of the whole program held against its goal.
inline void printFigure(const std::string& what, double ours, const std::string& unit, const std::string& goal)
{
    std::printf("comparison: %s | %.4g %s | - | - | %s\n", what.c_str(), ours, unit.c_str(), goal.c_str());
}

} // namespace bench
