/*
 * Builds a table cell around one AccountCellView, which does the drawing and holds the button.
 */
#include "Purchase/AccountCell.h"

namespace zelmora {

std::shared_ptr<AccountCell> AccountCell::initWithStyle(kit::ui::TableViewCellStyle style, std::string reuseIdentifier,
    std::shared_ptr<AccountRowModel> rowModel, kit::ui::Size size)
{
    auto cell = std::make_shared<AccountCell>(Private {}, style, std::move(reuseIdentifier));
    cell->setFrame({ 0, 0, size.width, size.height });
    auto content = cell->contentView();
    // Sized before the inner view is made, because that view takes the content view's bounds as
    // its frame. The autoresizing mask then keeps it filling the cell when the table changes the
    // size.
    content->setFrame(cell->bounds());
    cell->m_cellView = AccountCellView::initWithFrame(content->bounds(), std::move(rowModel));
    cell->m_cellView->setAutoresizingMask(
        kit::ui::AutoresizingMask::FlexibleWidth | kit::ui::AutoresizingMask::FlexibleHeight);
    content->addSubview(cell->m_cellView);
    return cell;
}

AccountCell::AccountCell(Private, kit::ui::TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier))
{
    // Clear, so that the table's background shows behind the row.
    setBackgroundColor(kit::ui::Color::clear());
}

} // namespace zelmora
