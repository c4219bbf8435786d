#pragma once

namespace zelmora {

class ScreenRegistry;

// Registers the relation lists: who viewed me, the followed members, the blocked members, the
// online alerts and the notice members (listed from the chat hub's notices when it is made).
void registerRelationScreens(ScreenRegistry& registry);

} // namespace zelmora
