#pragma once

namespace zelmora {

class ScreenRegistry;

// Registers the screens of every feature built so far; the program calls it once before launch.
void registerBuiltScreens(ScreenRegistry& registry);

} // namespace zelmora
