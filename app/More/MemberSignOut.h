#pragma once

// The two ways the settings list signs a member out. Both only announce the sign-out with the event
// `ZelmoraSignState` {SignStatus: 0}; the application delegate carries it out, and no request goes
// to the service from here.
//   keep the member      nothing else: the next launch signs in again with the stored credentials;
//   forget the member    first the member's cached avatar and the stored credentials are deleted:
//                        the keychain item "zelmora" after an account sign-in, the open-identity
//                        items of the login type after an open-identity one.

#include <cstdint>

namespace zelmora {

class UserInfo;

class MemberSignOut {
public:
    static void signOut();
    static void clearUserInfo(const UserInfo& member, int32_t loginType);

private:
    static void removeCachedAvatar(const UserInfo& member);
};

} // namespace zelmora
