#pragma once

namespace zelmora {

class ScreenRegistry;

// The member profile page, the trust score page and the photo pager, which other features open
// through the registry and their hand-offs.
void registerProfileScreens(ScreenRegistry& registry);

} // namespace zelmora
