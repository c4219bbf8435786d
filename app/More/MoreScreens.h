#pragma once

namespace zelmora {

class ScreenRegistry;

// The settings screens other features open: the settings list (from the member's own page) and
// the feedback page (also from the member's basic-information page).
void registerMoreScreens(ScreenRegistry& registry);

} // namespace zelmora
