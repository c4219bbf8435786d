#pragma once

// A component that a screen lays over the window while it runs and holds until it reports back:
// the purchase engine, the greeting sender and the two gift overlays (PurchaseEngine,
// FateSender, GiftShow, GiftIntercept). The screen keeps at most one
// of each kind; it cancels a running one when it disappears and stops hearing from all of them
// when it goes away.

namespace zelmora {

class ScreenOverlay {
public:
    virtual ~ScreenOverlay() = default;

    // The screen disappears: report back as cancelled (a failure "cancel.", or a gift intercept of
    // type 0), which drops the overlay from the screen.
    virtual void cancelForDisappearingScreen() { }
    // The screen is going away: report to nobody from now on.
    virtual void clearScreenDelegate() { }
};

} // namespace zelmora
