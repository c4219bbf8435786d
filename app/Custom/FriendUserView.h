#pragma once

// The drawn row of a contact or chat friend: the avatar (a button, so the owner can open the
// profile), a "chat with me" mark, the nickname with the online mark of a phone or a computer
// right after it, a summary (age, marital status and education, or age and income when the marital
// status is unknown) and the province and city.

#include "kit/ui/View.h"

#include <memory>
#include <string>

namespace kit::ui {
class Button;
class DrawingContext;
class Image;
} // namespace kit::ui

namespace zelmora {

class UserInfo;

class FriendUserView final : public kit::ui::View {
    struct Private {
        explicit Private() = default;
    };

public:
    static std::shared_ptr<FriendUserView> initWithFrame(kit::ui::Rect frame);
    FriendUserView(Private, kit::ui::Rect frame);

    // The second line of the row.
    static std::string summaryOf(const UserInfo& user);
    // The picture of the online mark: a phone or a computer, grey while offline.
    static const char* onlineMarkOf(const UserInfo& user);

    void setUser(std::shared_ptr<UserInfo> user);
    // Lays the picture on the avatar button, cropped to fill it; none clears the button.
    void setAvatarImage(std::shared_ptr<kit::ui::Image> image);
    const std::shared_ptr<kit::ui::Button>& avaterBtn() const { return m_avaterBtn; }
    void setHighlighted(bool highlighted);

    void layoutSubviews() override;
    void draw(kit::ui::DrawingContext& context) override;

private:
    std::shared_ptr<UserInfo> m_user;
    std::shared_ptr<kit::ui::Button> m_avaterBtn;
    bool m_highlighted = false;
};

} // namespace zelmora
