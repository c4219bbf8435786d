#pragma once

namespace zelmora {

class ScreenRegistry;

// Registers the search tab, the three-form search container and the pickers: the property picker
// that forms lay under their rows, the school list that the profile field editor pushes and the
// province list that the charm ranking presents.
void registerSearchScreens(ScreenRegistry& registry);

} // namespace zelmora
