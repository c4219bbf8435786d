#pragma once

// The header of the me page, 219 points high: the member's round avatar (a button that starts a
// new upload) on a white ring, the nickname, the settings button, three go buttons (buy, gifts,
// activities) and the switch bar of the three pages with a notch under the active one. While the
// avatar awaits the service's check, a strip saying so lies over its lower part.

#include "Connect/IconDownloader.h"
#include "Profile/PersonalHeaderViewDelegate.h"

#include "kit/ui/View.h"

#include <array>
#include <memory>

namespace kit::ui {
class Button;
class Image;
class ImageView;
} // namespace kit::ui

namespace zelmora {

class UserInfo;

class PersonalHeaderView final : public kit::ui::View, public IconDownloaderDelegate {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr double kHeight = 219;
    static constexpr double kAvatarSide = 70;
    static constexpr double kAvatarTop = 32;
    static constexpr double kSwitchBarHeight = 34;
    static constexpr kit::ui::Size kNotchSize { 12, 6 };
    // The service's address of its placeholder picture carries this mark.
    static constexpr const char* kPlaceholderMark = "xxzgxz";

    static std::shared_ptr<PersonalHeaderView> initWithFrame(kit::ui::Rect frame);
    PersonalHeaderView(Private, kit::ui::Rect frame);
    ~PersonalHeaderView() override;

    const std::shared_ptr<UserInfo>& user() const { return m_user; }
    void setUser(std::shared_ptr<UserInfo> user);
    void setDelegate(std::weak_ptr<PersonalHeaderViewDelegate> delegate) { m_delegate = std::move(delegate); }

    // The screen comes on screen: loads the avatar when needed (always with `force`) and shows or
    // takes away the check strip by the signed-in member's avatar address.
    void rootControllerViewWillAppear(bool force);
    void downloadAvatar(bool force);
    void avatarAddCheckState();
    void removeCheckState();
    // Shows `image` on the avatar button, fitted to it; the placeholder for none.
    void showAvatarImage(const std::shared_ptr<kit::ui::Image>& image);

    void avatarAction();
    void goSetAction();
    void goBtnAction(int tag);
    void switchBtnAction(int tag);

    void appImageDidLoad(kit::ui::IndexPath) override;
    void appImageLoadFail(kit::ui::IndexPath) override;

    void draw(kit::ui::DrawingContext& context) override;

    const std::shared_ptr<kit::ui::Button>& avatarBtn() const { return m_avatarBtn; }

    // Where go button `index` stands on a header `width` wide.
    static double goButtonX(int index, double width);
    static double switchButtonWidth(double width) { return (width - 2) / 3; }

private:
    void createLayout();
    void createAvatar();
    void createSetButton();
    void createGoButtons();
    void createSwitchBar();
    kit::ui::Rect notchFrameUnder(int index) const;
    std::shared_ptr<PersonalHeaderViewDelegate> delegate() const { return m_delegate.lock(); }

    std::shared_ptr<UserInfo> m_user;
    std::weak_ptr<PersonalHeaderViewDelegate> m_delegate;
    std::shared_ptr<kit::ui::Button> m_avatarBtn;
    std::shared_ptr<kit::ui::Button> m_setBtn;
    std::array<std::shared_ptr<kit::ui::Button>, 3> m_switchBtns;
    std::shared_ptr<kit::ui::ImageView> m_notchImageView;
    std::shared_ptr<kit::ui::View> m_maskView;
    std::shared_ptr<IconDownloader> m_iconDownloader;
};

} // namespace zelmora
