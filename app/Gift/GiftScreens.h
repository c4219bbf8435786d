#pragma once

namespace zelmora {

class ScreenRegistry;

// The gift screens by name (store, pack page, gift account, my gifts), and the gift show and gift
// offer that base screens lay over the window.
void registerGiftScreens(ScreenRegistry& registry);

} // namespace zelmora
