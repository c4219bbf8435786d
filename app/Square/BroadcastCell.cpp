/*
 * Wraps a BroadcastCustomView in a table cell and passes each broadcast on to it. create() adds
 * the view after construction, so setUser() needs a cell that came from create().
 */
#include "Square/BroadcastCell.h"

#include "Square/BroadcaseUser.h"
#include "Square/BroadcastCustomView.h"

namespace zelmora {

std::shared_ptr<BroadcastCell> BroadcastCell::create(std::string reuseIdentifier)
{
    auto cell = std::make_shared<BroadcastCell>(Private {}, std::move(reuseIdentifier));
    auto content = cell->contentView();
    cell->m_customView = BroadcastCustomView::create(content->bounds());
    // The view follows the content view when the table later gives the cell its real size.
    cell->m_customView->setAutoresizingMask(
        kit::ui::AutoresizingMask::FlexibleWidth | kit::ui::AutoresizingMask::FlexibleHeight);
    content->addSubview(cell->m_customView);
    return cell;
}

BroadcastCell::BroadcastCell(Private, std::string reuseIdentifier)
    : TableViewCell(kit::ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
{
}

void BroadcastCell::setUser(std::shared_ptr<BroadcaseUser> user)
{
    m_user = user;
    m_customView->setUser(std::move(user));
}

} // namespace zelmora
