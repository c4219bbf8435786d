#pragma once

// The gift offer laid over the window before a gift is given, as base screens start it. The gifts
// feature provides it and hands its maker to setFactory() at start-up. Laying its view over the
// window makes it load the member's own gifts; it opens no screen itself but removes its view and
// reports the member's choice to its GiftInterceptViewControllerDelegate, where the screen reads it.

#include "Handoff/ScreenOverlay.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace kit::ui {
class View;
}

namespace zelmora {

class GiftInterceptViewControllerDelegate;
class GiftType;

class GiftIntercept : public ScreenOverlay {
public:
    // The outcomes of giftInterceptType().
    static constexpr int kCancelled = 0;
    static constexpr int kGiftStore = 1;
    static constexpr int kOwnGifts = 2;     // accountArray() holds them.
    static constexpr int kProduct = 3;      // productIndex() into the "gift" intercept products.
    static constexpr int kOtherProduct = 4; // The same.

    struct Settings {
        uint32_t sendUid = 0; // The receiver.
        std::weak_ptr<GiftInterceptViewControllerDelegate> delegate;
    };
    using Factory = std::function<std::shared_ptr<GiftIntercept>(Settings)>;

    static void setFactory(Factory factory);
    // A new offer, or nothing while no feature has provided one.
    static std::shared_ptr<GiftIntercept> make(Settings settings);

    virtual std::shared_ptr<kit::ui::View> interceptView() = 0;
    virtual uint32_t sendUid() const = 0;
    virtual int giftInterceptType() const = 0;
    virtual std::vector<std::shared_ptr<GiftType>> accountArray() const = 0;
    virtual int productIndex() const = 0;
};

} // namespace zelmora
