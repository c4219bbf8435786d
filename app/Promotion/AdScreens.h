#pragma once

namespace zelmora {

class ScreenRegistry;

// The marketing web page by name, and the two ad banners that host screens embed.
void registerAdScreens(ScreenRegistry& registry);

} // namespace zelmora
