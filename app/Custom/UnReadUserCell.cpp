#include "Custom/UnReadUserCell.h"

#include "Common/UIBadgeView.h"
#include "Modal/UserInfo.h"
#include "kit/media/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

namespace zelmora {

using kit::ui::Color;
using kit::ui::Font;
using kit::ui::Label;
using kit::ui::Rect;

namespace {

constexpr double kAvatarLeft = 10;
constexpr double kAvatarTop = 12;
constexpr double kAvatarWidth = 50;
constexpr double kAvatarHeight = 62;
constexpr double kTextLeft = 72;
constexpr double kTimeWidth = 90;
constexpr double kBadgeSide = 22;
constexpr uint32_t kBadgeLimit = 100;
constexpr const char* kDefaultAvatar = "image_loading_m.png";

std::shared_ptr<Label> clearLabel(Rect frame, Font font, Color color)
{
    auto label = Label::create(frame);
    label->setBackgroundColor(Color::clear());
    label->setFont(std::move(font));
    label->setTextColor(std::move(color));
    label->setLineBreakMode(kit::ui::LineBreakMode::TruncatingTail);
    return label;
}

} // namespace

std::shared_ptr<UnReadUserCell> UnReadUserCell::initWithStyle(kit::ui::TableViewCellStyle style,
    std::string reuseIdentifier)
{
    auto cell = std::make_shared<UnReadUserCell>(Private {}, style, std::move(reuseIdentifier));
    cell->createLayout();
    return cell;
}

UnReadUserCell::UnReadUserCell(Private, kit::ui::TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier))
{
}

void UnReadUserCell::createLayout()
{
    setFrame({ 0, 0, 320, kRowHeight });
    double width = contentView()->bounds().width();
    auto content = contentView();
    m_avatarView = kit::ui::ImageView::create(Rect { kAvatarLeft, kAvatarTop, kAvatarWidth, kAvatarHeight });
    content->addSubview(m_avatarView);
    m_nameLabel = clearLabel({ kTextLeft, 12, width - kTextLeft - kTimeWidth - 10, 22 }, Font::boldSystemFont(16),
        Color::rgb255(51, 51, 51));
    content->addSubview(m_nameLabel);
    m_timeLabel =
        clearLabel({ width - kTimeWidth - 10, 12, kTimeWidth, 20 }, Font::systemFont(12), Color::rgb255(150, 150, 150));
    m_timeLabel->setTextAlignment(kit::ui::TextAlignment::Right);
    content->addSubview(m_timeLabel);
    m_messageLabel = clearLabel({ kTextLeft, 42, width - kTextLeft - kBadgeSide - 20, 36 }, Font::systemFont(13),
        Color::rgb255(101, 101, 101));
    content->addSubview(m_messageLabel);
    m_badgeView = UIBadgeView::create({ width - kBadgeSide - 10, 48, kBadgeSide + 12, kBadgeSide });
    m_badgeView->setHidden(true);
    content->addSubview(m_badgeView);
}

std::string UnReadUserCell::badgeText(uint32_t unread)
{
    if (unread == 0)
        return {};
    return unread >= kBadgeLimit ? "99+" : std::to_string(unread);
}

void UnReadUserCell::setUser(std::shared_ptr<UserInfo> user)
{
    m_user = std::move(user);
    if (!m_user)
        return;
    m_avatarView->setImage(m_user->avatarImage ? m_user->avatarImage : kit::ui::Image::imageNamed(kDefaultAvatar));
    m_nameLabel->setText(m_user->nickName);
    m_messageLabel->setText(m_user->mostRecentMessage);
    m_timeLabel->setText(m_user->mostRecentDate > 0 ? m_user->mostRecentDateString() : std::string());
    auto badge = badgeText(m_user->unreadMsgNumber);
    m_badgeView->setHidden(badge.empty());
    m_badgeView->setBadgeString(badge.empty() ? std::nullopt : std::optional<std::string>(badge));
}

} // namespace zelmora
