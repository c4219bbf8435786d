#pragma once

// Hears the gift offer once, after it removed its view; the choice is read from the overlay.

namespace zelmora {

class GiftIntercept;

class GiftInterceptViewControllerDelegate {
public:
    virtual ~GiftInterceptViewControllerDelegate() = default;
    virtual void giftInterceptViewControllerDone(GiftIntercept& intercept) = 0;
};

} // namespace zelmora
