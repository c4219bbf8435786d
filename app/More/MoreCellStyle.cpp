/*
 * Picks a row's drawn background by its place in its section, for platforms older than version 7.
 */
#include "More/MoreCellStyle.h"

#include "kit/ui/Device.h"

namespace zelmora {

bool MoreCellStyle::isVersion7OrLater()
{
    return kit::ui::foundationVersionNumber() > kit::ui::FoundationVersionNumber6_1;
}

int MoreCellStyle::backgroundIndex(int row, int rowCount)
{
    // Tested first, because a single row is also row 0 and would otherwise get 1.
    if (rowCount <= 1)
        return 0;
    if (row == 0)
        return 1;
    return row == rowCount - 1 ? 3 : 2;
}

std::string MoreCellStyle::backgroundName(const char* prefix, int row, int rowCount)
{
    return prefix + std::to_string(backgroundIndex(row, rowCount));
}

} // namespace zelmora
