#pragma once

// The drawn head of the member's own profile at the top of a settings list (avatar, nickname,
// member number, service badges, preview mark), as the settings pages lay it in. The profile
// feature provides it and hands its maker to setFactory() at start-up; the owner attaches its own
// actions to the two buttons.

#include "kit/graphics/Geometry.h"

#include <functional>
#include <memory>

namespace kit::ui {
class Button;
class Image;
class View;
} // namespace kit::ui

namespace zelmora {

class UserInfo;

class OwnProfileHeader {
public:
    using Factory = std::function<std::shared_ptr<OwnProfileHeader>(kit::ui::Rect frame)>;

    static void setFactory(Factory factory);
    // A new header, or nothing while no feature has provided one.
    static std::shared_ptr<OwnProfileHeader> make(kit::ui::Rect frame);

    virtual ~OwnProfileHeader() = default;
    virtual std::shared_ptr<kit::ui::View> headerView() = 0;
    // Shows the member, with the member's avatar image.
    virtual void setCurUser(std::shared_ptr<UserInfo> user) = 0;
    virtual void setAvatarImage(std::shared_ptr<kit::ui::Image> image) = 0;
    virtual std::shared_ptr<kit::ui::Button> photoBtn() const = 0;
    virtual std::shared_ptr<kit::ui::Button> previewBtn() const = 0;
};

} // namespace zelmora
