#pragma once

namespace zelmora {

class ScreenRegistry;

// Registers the property picker, which the registration form places under its rows.
void registerSearchScreens(ScreenRegistry& registry);

} // namespace zelmora
