#pragma once

// How the member signs in, as DeviceInfo::loginType, the registration form and the stored
// credentials (the keychain items "username_N" and "password_N", the auto-login default) keep it.

#include <cstdint>

namespace zelmora::LoginType {

constexpr int32_t Account = 0;         // An account (mail address or mobile number) and its password.
constexpr int32_t OpenIdPlatform1 = 1; // The open identity of the first provider (sign-in page "qq").
constexpr int32_t OpenIdPlatform2 = 2; // The open identity of the second provider ("sinaweibo").

} // namespace zelmora::LoginType
