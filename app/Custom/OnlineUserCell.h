#pragma once

// The table cell of a member online: an OnlineUserView over the whole content, following its size.

#include "kit/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace zelmora {

class OnlineUserView;
class UserInfo;

class OnlineUserCell final : public kit::ui::TableViewCell {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr double kRowHeight = 87;

    static std::shared_ptr<OnlineUserCell> initWithStyle(kit::ui::TableViewCellStyle style,
        std::string reuseIdentifier);
    OnlineUserCell(Private, kit::ui::TableViewCellStyle style, std::string reuseIdentifier);

    const std::shared_ptr<OnlineUserView>& userView() const { return m_userView; }
    void setUser(std::shared_ptr<UserInfo> user);
    void reDisplay();
    void redisaplayAvatar();
    void setHighlighted(bool highlighted, bool animated = false) override;

private:
    std::shared_ptr<OnlineUserView> m_userView;
};

} // namespace zelmora
