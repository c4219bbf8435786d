#pragma once

// The head of the own-profile list: the avatar with a transparent button over it, the nickname
// with the member number, two summary lines, and the completeness bar with its percentage.

#include "kit/ui/View.h"

#include <memory>

namespace kit::ui {
class Button;
class Image;
class Label;
class ProgressView;
} // namespace kit::ui

namespace zelmora {

class UserInfo;

class ProfileManagerHeaderView final : public kit::ui::View {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr double kHeight = 90;

    static std::shared_ptr<ProfileManagerHeaderView> initWithFrame(kit::ui::Rect frame);
    ProfileManagerHeaderView(Private, kit::ui::Rect frame);

    // From 0 to 1; the label shows the whole percent below it ("%d%%", truncated).
    void setCompleteProcess(float process);
    // Also takes the member's avatar image.
    void setCurUser(std::shared_ptr<UserInfo> user);
    void setAvatarImage(std::shared_ptr<kit::ui::Image> image);

    const std::shared_ptr<kit::ui::Button>& photoBtn() const { return m_photoBtn; }
    const std::shared_ptr<UserInfo>& curUser() const { return m_curUser; }

    void draw(kit::ui::DrawingContext& context) override;

private:
    void createSubviews();

    std::shared_ptr<kit::ui::Button> m_photoBtn;
    std::shared_ptr<UserInfo> m_curUser;
    std::shared_ptr<kit::ui::ProgressView> m_processView;
    std::shared_ptr<kit::ui::Image> m_avatarImage;
    std::shared_ptr<kit::ui::Label> m_processLabel;
};

} // namespace zelmora
