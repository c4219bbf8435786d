#pragma once

namespace zelmora {

class ScreenRegistry;

// The photo pager that other features open through their hand-off.
void registerProfileScreens(ScreenRegistry& registry);

} // namespace zelmora
