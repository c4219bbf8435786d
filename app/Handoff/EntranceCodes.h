#pragma once

// Entrance codes (`come_from`): how the member came to a screen. Screens pass them on to the
// screens they open, and some go to the service with the requests made there.

#include <cstdint>

namespace zelmora::ComeFrom {

// The sign-in screen opened by a jump code: cancelling it goes back to the welcome centre.
constexpr uint32_t SignInByJump = 9;
// A member's page opened by a jump code.
constexpr uint32_t MemberByJump = 10;

} // namespace zelmora::ComeFrom
