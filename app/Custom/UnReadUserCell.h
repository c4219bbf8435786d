#pragma once

// The row of a conversation: the partner's avatar, nickname and time of the latest message, the
// latest message below, and the count of unread messages as a badge (hidden at 0). The cell reads
// the member anew at every setUser(), so an owner that changed the row's values sets it again.

#include "kit/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace kit::ui {
class ImageView;
class Label;
} // namespace kit::ui

namespace zelmora {

class UIBadgeView;
class UserInfo;

class UnReadUserCell final : public kit::ui::TableViewCell {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr double kRowHeight = 87;

    static std::shared_ptr<UnReadUserCell> initWithStyle(kit::ui::TableViewCellStyle style,
        std::string reuseIdentifier);
    UnReadUserCell(Private, kit::ui::TableViewCellStyle style, std::string reuseIdentifier);

    void setUser(std::shared_ptr<UserInfo> user);
    const std::shared_ptr<UserInfo>& user() const { return m_user; }

    // Texts of the unread badge: none for 0, "99+" from 100 on.
    static std::string badgeText(uint32_t unread);

    const std::shared_ptr<kit::ui::ImageView>& avatarView() const { return m_avatarView; }
    const std::shared_ptr<kit::ui::Label>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<kit::ui::Label>& messageLabel() const { return m_messageLabel; }
    const std::shared_ptr<kit::ui::Label>& timeLabel() const { return m_timeLabel; }
    const std::shared_ptr<UIBadgeView>& badgeView() const { return m_badgeView; }

private:
    void createLayout();

    std::shared_ptr<UserInfo> m_user;
    std::shared_ptr<kit::ui::ImageView> m_avatarView;
    std::shared_ptr<kit::ui::Label> m_nameLabel;
    std::shared_ptr<kit::ui::Label> m_messageLabel;
    std::shared_ptr<kit::ui::Label> m_timeLabel;
    std::shared_ptr<UIBadgeView> m_badgeView;
};

} // namespace zelmora
