#pragma once

// The member profile page as other features see it: the screen that shows one member. Sharing
// asks a presenting screen for it to share that member rather than the application.

#include <memory>

namespace zelmora {

class UserInfo;

class MemberProfilePage {
public:
    virtual ~MemberProfilePage() = default;
    virtual const std::shared_ptr<UserInfo>& curUser() const = 0;
};

} // namespace zelmora
