#pragma once

// The small drawn head of the member's own profile for the top of a settings list: the avatar with
// a button over it, the nickname, the member number, one badge per service the member has, and a
// preview mark at the right with its own button. The owning screen attaches the buttons' actions.

#include "Handoff/OwnProfileHeader.h"

#include "kit/ui/View.h"

#include <memory>
#include <string>
#include <vector>

namespace kit::ui {
class Button;
class Image;
} // namespace kit::ui

namespace zelmora {

class UserInfo;

class MyProfileHeaderView final : public kit::ui::View, public OwnProfileHeader {
    struct Private {
        explicit Private() = default;
    };

public:
    static std::shared_ptr<MyProfileHeaderView> initWithFrame(kit::ui::Rect frame);
    MyProfileHeaderView(Private, kit::ui::Rect frame);

    std::shared_ptr<kit::ui::View> headerView() override { return sharedSelf<kit::ui::View>(); }
    void setCurUser(std::shared_ptr<UserInfo> user) override; // Also takes the member's avatar image.
    void setAvatarImage(std::shared_ptr<kit::ui::Image> image) override;
    std::shared_ptr<kit::ui::Button> photoBtn() const override { return m_photoBtn; }
    std::shared_ptr<kit::ui::Button> previewBtn() const override { return m_previewBtn; }

    // The badge images of the member's services, in the order they are drawn.
    static std::vector<std::string> badgeImages(const UserInfo& user);

    void draw(kit::ui::DrawingContext& context) override;

private:
    std::shared_ptr<kit::ui::Button> m_photoBtn;
    std::shared_ptr<kit::ui::Button> m_previewBtn;
    std::shared_ptr<UserInfo> m_curUser;
    std::shared_ptr<kit::ui::Image> m_avatarImage;
};

} // namespace zelmora
