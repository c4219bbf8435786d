#pragma once

namespace zelmora {

class ScreenRegistry;

// The match home (tab 0), the find-fate entry, the cupid arrow and the match settings by name, and
// the greeting sender that base screens start.
void registerFateScreens(ScreenRegistry& registry);

} // namespace zelmora
