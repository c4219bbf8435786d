#pragma once

namespace zelmora {

class ScreenRegistry;

// Registers the mail home of the messages tab (with a starting segment when asked) and the
// administrator mail reader.
void registerMailScreens(ScreenRegistry& registry);

} // namespace zelmora
