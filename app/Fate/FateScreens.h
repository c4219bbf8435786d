#pragma once

namespace zelmora {

class ScreenRegistry;

// The match settings page by name, and the greeting sender that base screens start.
void registerFateScreens(ScreenRegistry& registry);

} // namespace zelmora
