/*
 * Wraps one self-drawing view in a table cell. The factory sizes the cell and lays the view over
 * its content; the other methods hand the member, redraw requests and highlight on to that view.
 */
#include "Custom/UnReadUserCell.h"

#include "Custom/UnReadUserView.h"

namespace zelmora {

std::shared_ptr<UnReadUserCell> UnReadUserCell::initWithStyle(kit::ui::TableViewCellStyle style,
    std::string reuseIdentifier)
{
    auto cell = std::make_shared<UnReadUserCell>(Private {}, style, std::move(reuseIdentifier));
    // Sized before the content bounds are read below, as they give the view its first frame.
    cell->setFrame({ 0, 0, 320, kRowHeight });
    cell->m_unReadUserView = UnReadUserView::initWithFrame(cell->contentView()->bounds());
    cell->m_unReadUserView->setAutoresizingMask(
        kit::ui::AutoresizingMask::FlexibleWidth | kit::ui::AutoresizingMask::FlexibleHeight);
    cell->contentView()->addSubview(cell->m_unReadUserView);
    return cell;
}

UnReadUserCell::UnReadUserCell(Private, kit::ui::TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier))
{
}

void UnReadUserCell::setUser(std::shared_ptr<UserInfo> user)
{
    m_unReadUserView->setUser(std::move(user));
}

void UnReadUserCell::reDisplay()
{
    m_unReadUserView->setNeedsDisplay();
}

void UnReadUserCell::setHighlighted(bool highlighted, bool animated)
{
    // The base class keeps its own highlight state; the drawn text needs the second call to change
    // colour.
    TableViewCell::setHighlighted(highlighted, animated);
    m_unReadUserView->setHighlighted(highlighted);
}

} // namespace zelmora
