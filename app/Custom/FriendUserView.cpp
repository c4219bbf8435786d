#include "Custom/FriendUserView.h"

#include "Custom/UserInfoView.h"
#include "Modal/UserInfo.h"
#include "kit/ui/Button.h"

namespace zelmora {

namespace {

const kit::ui::Rect kAvatarFrame { 5, 5, 55, 67 };

} // namespace

std::shared_ptr<FriendUserView> FriendUserView::initWithFrame(kit::ui::Rect frame)
{
    auto view = std::make_shared<FriendUserView>(Private {}, frame);
    view->m_infoView = UserInfoView::create(view->bounds());
    view->m_infoView->setType(kChatRowStyle);
    view->m_infoView->setAutoresizingMask(
        kit::ui::AutoresizingMask::FlexibleWidth | kit::ui::AutoresizingMask::FlexibleHeight);
    view->addSubview(view->m_infoView);
    view->m_avaterBtn = kit::ui::Button::buttonWithType(kit::ui::ButtonType::Custom);
    view->m_avaterBtn->setFrame(kAvatarFrame);
    view->m_avaterBtn->setBackgroundColor(kit::ui::Color::clear());
    view->addSubview(view->m_avaterBtn);
    return view;
}

FriendUserView::FriendUserView(Private, kit::ui::Rect frame)
    : View(frame)
{
    setBackgroundColor(kit::ui::Color::clear());
}

const std::shared_ptr<UserInfo>& FriendUserView::user() const
{
    return m_infoView->user();
}

void FriendUserView::setUser(std::shared_ptr<UserInfo> user)
{
    m_infoView->setUser(std::move(user));
}

void FriendUserView::setAvatarImage(std::shared_ptr<kit::ui::Image> image)
{
    if (auto member = m_infoView->user())
        member->avatarImage = std::move(image);
    m_infoView->setNeedsDisplay();
}

} // namespace zelmora
