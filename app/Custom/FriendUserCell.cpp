/*
 * Wraps one FriendUserView in a table cell and hands the user, the avatar and redraw requests on
 * to it. The cell keeps no copy of what it shows.
 */
#include "Custom/FriendUserCell.h"

#include "Custom/FriendUserView.h"
#include "kit/media/Image.h"
#include "kit/ui/ImageView.h"

namespace zelmora {

std::shared_ptr<FriendUserCell> FriendUserCell::initWithStyle(kit::ui::TableViewCellStyle style,
    std::string reuseIdentifier, kit::ui::Rect frame)
{
    auto cell = std::make_shared<FriendUserCell>(Private {}, style, std::move(reuseIdentifier));
    cell->setFrame(frame);
    // The cell's frame is set first because the view takes its starting size from the content
    // view; later changes follow through the autoresizing mask.
    cell->m_userView = FriendUserView::initWithFrame(cell->contentView()->bounds());
    cell->m_userView->setAutoresizingMask(
        kit::ui::AutoresizingMask::FlexibleWidth | kit::ui::AutoresizingMask::FlexibleHeight);
    cell->contentView()->addSubview(cell->m_userView);
    if (auto background = kit::ui::Image::imageNamed("chat_unread_cell_bg")) {
        auto size = background->size();
        // Caps of half the size keep the corners unstretched: a 21 by 10 picture gets caps of 10
        // and 5.
        cell->setBackgroundView(kit::ui::ImageView::create(
            background->stretchableImageWithLeftCapWidth(int(size.width / 2), int(size.height / 2))));
    }
    return cell;
}

FriendUserCell::FriendUserCell(Private, kit::ui::TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier))
{
}

void FriendUserCell::setUser(std::shared_ptr<UserInfo> user)
{
    m_userView->setUser(std::move(user));
}

void FriendUserCell::setAvatarImage(std::shared_ptr<kit::ui::Image> image)
{
    m_userView->setAvatarImage(std::move(image));
}

void FriendUserCell::reDisplay()
{
    m_userView->setNeedsDisplay();
}

} // namespace zelmora
