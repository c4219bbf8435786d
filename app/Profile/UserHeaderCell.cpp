/*
 * Builds a table cell around a single header view, which create() adds after construction so that
 * it is in place before a caller can reach it.
 */
#include "Profile/UserHeaderCell.h"

#include "Modal/UserInfo.h"
#include "Profile/UserHeaderView.h"

namespace zelmora {

std::shared_ptr<UserHeaderCell> UserHeaderCell::create(kit::ui::TableViewCellStyle style, std::string reuseIdentifier)
{
    auto cell = std::make_shared<UserHeaderCell>(Private {}, style, std::move(reuseIdentifier));
    cell->buildHeaderView(); // The content view joins the cell's tree, which needs the cell's shared owner.
    return cell;
}

UserHeaderCell::UserHeaderCell(Private, kit::ui::TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier))
{
}

void UserHeaderCell::buildHeaderView()
{
    auto content = contentView();
    m_userHeaderView = UserHeaderView::create(content->bounds());
    // The frame is taken from the bounds at creation; the mask keeps the view filling the content
    // view when that is resized later.
    m_userHeaderView->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleWidth | kit::ui::AutoresizingMask::FlexibleHeight);
    content->addSubview(m_userHeaderView);
}

void UserHeaderCell::setUserInfo(std::shared_ptr<UserInfo> userInfo) { m_userHeaderView->setUserInfo(std::move(userInfo)); }

// The header view shares the member object, so a change made inside that object needs only this
// redraw.
void UserHeaderCell::redisplay() { m_userHeaderView->setNeedsDisplay(); }

} // namespace zelmora
