#pragma once

// A member's pin on the member map. Its title is the member's uid text, by which pins are matched to
// members, and its subtitle the member's sex text ("f" for women); the caller sets both.

#include "kit/ui/MapAnnotation.h"

#include <memory>
#include <string>

namespace zelmora {

class UserInfo;

class ZelmoraMapAnnotation : public kit::ui::MapAnnotation {
public:
    static std::shared_ptr<ZelmoraMapAnnotation> initWithCoordinate(kit::ui::MapCoordinate coordinate,
        std::string identifier, std::shared_ptr<UserInfo> relatedUserInfo);
    ZelmoraMapAnnotation(kit::ui::MapCoordinate coordinate, std::string identifier,
        std::shared_ptr<UserInfo> relatedUserInfo);

    const std::string& uid() const { return m_uid; }
    const std::shared_ptr<UserInfo>& userInfo() const { return m_userInfo; }

private:
    std::string m_uid;
    std::shared_ptr<UserInfo> m_userInfo;
};

} // namespace zelmora
