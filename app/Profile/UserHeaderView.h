#pragma once

// The drawn head of the member profile page: the avatar in its frame (with the follow mark for a
// friend), the summary line, up to three service flags, the distance and the last login. When the
// last login is the hidden-last-login tip, a clear button lies over it; its owner adds the target.

#include "kit/ui/View.h"

#include <memory>
#include <string>
#include <vector>

namespace kit::ui {
class Button;
}

namespace zelmora {

class UserInfo;

class UserHeaderView final : public kit::ui::View {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr std::size_t kMaxFlags = 3;

    static std::shared_ptr<UserHeaderView> create(kit::ui::Rect frame);
    UserHeaderView(Private, kit::ui::Rect frame);

    const std::shared_ptr<UserInfo>& userInfo() const { return m_userInfo; }
    void setUserInfo(std::shared_ptr<UserInfo> userInfo);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    const std::shared_ptr<kit::ui::Button>& lastLoginBtn() const { return m_lastLoginBtn; }

    // The pictures of the member's service flags, in order of precedence, at most three.
    static std::vector<std::string> flagPictures(const UserInfo& user);

    void draw(kit::ui::DrawingContext& context) override;

private:
    void drawAvatar(kit::ui::DrawingContext& context) const;
    // Each draws at `x` on the second line and answers where the next item starts.
    double drawFlags(kit::ui::DrawingContext& context, double x) const;
    double drawDistance(kit::ui::DrawingContext& context, double x) const;
    void drawLastLogin(kit::ui::DrawingContext& context, double x);

    std::shared_ptr<UserInfo> m_userInfo;
    bool m_highlighted = false;
    std::shared_ptr<kit::ui::Button> m_lastLoginBtn;
};

} // namespace zelmora
