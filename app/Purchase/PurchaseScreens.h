#pragma once

namespace zelmora {

class ScreenRegistry;

// The buy centre, the service centre, the exchange page and the two account pages by name, the
// purchase engine that base screens start, and the store observer the application delegate makes.
void registerPurchaseScreens(ScreenRegistry& registry);

} // namespace zelmora
