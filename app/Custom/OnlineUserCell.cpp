/*
 * Passes what the table asks of the cell on to one OnlineUserView, which does the drawing and
 * holds the member.
 */
#include "Custom/OnlineUserCell.h"

#include "Custom/OnlineUserView.h"

namespace zelmora {

std::shared_ptr<OnlineUserCell> OnlineUserCell::initWithStyle(kit::ui::TableViewCellStyle style,
    std::string reuseIdentifier)
{
    auto cell = std::make_shared<OnlineUserCell>(Private {}, style, std::move(reuseIdentifier));
    // Comes before the content bounds are read, so the view starts from the size of a full row;
    // the autoresizing mask then follows later changes.
    cell->setFrame({ 0, 0, 320, kRowHeight });
    cell->m_userView = OnlineUserView::initWithFrame(cell->contentView()->bounds());
    cell->m_userView->setAutoresizingMask(
        kit::ui::AutoresizingMask::FlexibleWidth | kit::ui::AutoresizingMask::FlexibleHeight);
    cell->contentView()->addSubview(cell->m_userView);
    return cell;
}

OnlineUserCell::OnlineUserCell(Private, kit::ui::TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier))
{
}

void OnlineUserCell::setUser(std::shared_ptr<UserInfo> user)
{
    m_userView->setUser(std::move(user));
}

void OnlineUserCell::reDisplay()
{
    m_userView->setNeedsDisplay();
}

void OnlineUserCell::redisaplayAvatar()
{
    m_userView->redisaplayAvatar();
}

void OnlineUserCell::setHighlighted(bool highlighted, bool animated)
{
    // The base class keeps its own highlight handling; the view has to be told as well, because it
    // picks its text colours itself while drawing.
    TableViewCell::setHighlighted(highlighted, animated);
    m_userView->setHighlighted(highlighted);
}

} // namespace zelmora
