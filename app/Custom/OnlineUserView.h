#pragma once

// The drawn row of a member online: the row background, the avatar, a "chat with me" mark, the
// nickname with the place the member is online from (a phone or a computer) right after it, and
// the member's short note below. Drawn in one pass; the avatar button lies on top.

#include "kit/ui/View.h"

#include <memory>

namespace kit::ui {
class Button;
class DrawingContext;
} // namespace kit::ui

namespace zelmora {

class UserInfo;

class OnlineUserView final : public kit::ui::View {
    struct Private {
        explicit Private() = default;
    };

public:
    static std::shared_ptr<OnlineUserView> initWithFrame(kit::ui::Rect frame);
    OnlineUserView(Private, kit::ui::Rect frame);

    void setUser(std::shared_ptr<UserInfo> user);
    void setHighlighted(bool highlighted);
    // The avatar is drawn from the member at every redraw; nothing to do here.
    void redisaplayAvatar() { }
    const std::shared_ptr<kit::ui::Button>& avaterBtn() const { return m_avaterBtn; }

    void draw(kit::ui::DrawingContext& context) override;

private:
    std::shared_ptr<UserInfo> m_user;
    std::shared_ptr<kit::ui::Button> m_avaterBtn;
    bool m_highlighted = false;
};

} // namespace zelmora
