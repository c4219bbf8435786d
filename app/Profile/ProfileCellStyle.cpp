/*
 * Picks a row's background from its position in the section and sets the shared arrow on cells.
 */
#include "Profile/ProfileCellStyle.h"

#include "kit/foundation/Format.h"
#include "kit/media/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/TableViewCell.h"

namespace zelmora {

// Four rows give 1, 2, 2, 3. The single-row test comes first, since row 0 would otherwise get the
// top piece.
int ProfileCellStyle::backgroundIndex(int row, int rowCount)
{
    if (rowCount < 2)
        return 0;
    if (row == 0)
        return 1;
    return row == rowCount - 1 ? 3 : 2;
}

void ProfileCellStyle::setBackground(kit::ui::TableViewCell& cell, int row, int rowCount)
{
    auto name = kit::format("more_cell_bg_%d", backgroundIndex(row, rowCount));
    cell.setBackgroundView(kit::ui::ImageView::create(kit::ui::Image::imageNamed(name)));
}

void ProfileCellStyle::setArrow(kit::ui::TableViewCell& cell)
{
    auto arrow = kit::ui::ImageView::create(kit::ui::Image::imageNamed("more_arrow"));
    arrow->setFrame({ 0, 0, 10, 14 });
    cell.setAccessoryView(arrow);
}

} // namespace zelmora
