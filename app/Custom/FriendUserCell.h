#pragma once

// The table cell of a contact or chat friend: a FriendUserView over the whole content, following its size,
// on the stretched row background.

#include "kit/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace kit::ui {
class Image;
}

namespace zelmora {

class FriendUserView;
class UserInfo;

class FriendUserCell final : public kit::ui::TableViewCell {
    struct Private {
        explicit Private() = default;
    };

public:
    static std::shared_ptr<FriendUserCell> initWithStyle(kit::ui::TableViewCellStyle style, std::string reuseIdentifier,
        kit::ui::Rect frame);
    FriendUserCell(Private, kit::ui::TableViewCellStyle style, std::string reuseIdentifier);

    const std::shared_ptr<FriendUserView>& userView() const { return m_userView; }
    void setUser(std::shared_ptr<UserInfo> user);
    void setAvatarImage(std::shared_ptr<kit::ui::Image> image);
    void reDisplay();

private:
    std::shared_ptr<FriendUserView> m_userView;
};

} // namespace zelmora
