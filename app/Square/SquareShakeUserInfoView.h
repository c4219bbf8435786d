#pragma once

// The card of the member a shake found: the avatar in its frame, the short description and, when
// the device's position is known, the distance; a clear button over the whole card opens the
// member's profile.

#include "kit/ui/View.h"

#include <memory>

namespace kit::ui {
class Button;
class Image;
} // namespace kit::ui

namespace zelmora {

class UserInfo;

class SquareShakeUserInfoView : public kit::ui::View {
public:
    static constexpr double kCardWidth = 320;
    static constexpr double kCardHeight = 60;

    static std::shared_ptr<SquareShakeUserInfoView> initWithFrame(kit::ui::Rect frame);
    explicit SquareShakeUserInfoView(kit::ui::Rect frame);

    const std::shared_ptr<kit::ui::Button>& userInfoBtn() const { return m_userInfoBtn; }
    // Takes the member's avatar too.
    void setCurUser(std::shared_ptr<UserInfo> user);
    void setAvatarImage(std::shared_ptr<kit::ui::Image> image);

    void draw(kit::ui::DrawingContext& context) override;

private:
    void build();

    std::shared_ptr<kit::ui::Button> m_userInfoBtn;
    std::shared_ptr<UserInfo> m_curUser;
    std::shared_ptr<kit::ui::Image> m_avatarImage;
};

} // namespace zelmora
