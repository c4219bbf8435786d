#pragma once

namespace zelmora {

class ScreenRegistry;

// Registers the sign-in screen, which the application frame shows by name (with the entrance code
// `come_from`) at launch, for jump code 9 and for features that need a member.
void registerSignInScreens(ScreenRegistry& registry);

} // namespace zelmora
