#pragma once

// The drawn row of a contact or chat friend: the member in the chat list style (avatar, nickname,
// age and place, marital status and education), with a clear button over the avatar.

#include "kit/ui/View.h"

#include <memory>

namespace kit::ui {
class Button;
class Image;
} // namespace kit::ui

namespace zelmora {

class UserInfo;
class UserInfoView;

class FriendUserView final : public kit::ui::View {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr int kChatRowStyle = 7;

    static std::shared_ptr<FriendUserView> initWithFrame(kit::ui::Rect frame);
    FriendUserView(Private, kit::ui::Rect frame);

    const std::shared_ptr<UserInfo>& user() const;
    void setUser(std::shared_ptr<UserInfo> user);
    // The arrived avatar goes onto the member shown.
    void setAvatarImage(std::shared_ptr<kit::ui::Image> image);
    const std::shared_ptr<kit::ui::Button>& avaterBtn() const { return m_avaterBtn; }
    const std::shared_ptr<UserInfoView>& infoView() const { return m_infoView; }

private:
    std::shared_ptr<UserInfoView> m_infoView;
    std::shared_ptr<kit::ui::Button> m_avaterBtn;
};

} // namespace zelmora
