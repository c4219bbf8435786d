#pragma once

// The screens about one member that features open in one another (the profile page from any member
// list, the chat screen from the profile page, the complaint from the profile page and the mail
// reader), as requests to ScreenRegistry: the feature that builds the screen registers it under
// the system's class name and reads these fields.

#include "Handoff/ScreenRequest.h"

#include <cstdint>
#include <memory>

namespace zelmora {

class UserInfo;

class MemberScreens {
public:
    // "UserInfoViewController" (`setCurUser:`, `setCome_from:`).
    static ScreenRequest profile(std::shared_ptr<UserInfo> member, uint32_t comeFrom);
    // "ChatViewController" (`setCurUser:`: the partner).
    static ScreenRequest chat(std::shared_ptr<UserInfo> partner);
    // "ComplainViewController" (`setCurUser:`: the member reported, `setCome_from:`).
    static ScreenRequest complaint(std::shared_ptr<UserInfo> reported, uint32_t comeFrom);
};

} // namespace zelmora
