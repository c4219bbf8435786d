#pragma once

namespace zelmora {

class ScreenRegistry;

// Registers the shake screen.
void registerSquareScreens(ScreenRegistry& registry);

} // namespace zelmora
