#pragma once

namespace zelmora {

class ScreenRegistry;

// The share manager and the messenger share sheet as hand-offs, and the recommended applications.
void registerShareScreens(ScreenRegistry& registry);

} // namespace zelmora
