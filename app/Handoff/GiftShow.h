#pragma once

// The modal gift presentation as base screens start it. The gifts feature provides it and hands
// its maker to setFactory() at start-up. The screen carries its controller in a navigation
// controller laid over the window; it takes that view away and reports to its
// GiftShowViewControllerDelegate.

#include "Handoff/ScreenOverlay.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace kit::ui {
class ViewController;
}

namespace zelmora {

class Gift;
class GiftShowViewControllerDelegate;

class GiftShow : public ScreenOverlay {
public:
    struct Settings {
        std::shared_ptr<Gift> gift;
        int giftShowViewType = 0;
        uint32_t sendUid = 0; // The receiver.
        std::weak_ptr<GiftShowViewControllerDelegate> delegate;
    };
    using Factory = std::function<std::shared_ptr<GiftShow>(Settings)>;

    static void setFactory(Factory factory);
    // A new presentation, or nothing while no feature has provided one.
    static std::shared_ptr<GiftShow> make(Settings settings);

    virtual std::shared_ptr<kit::ui::ViewController> giftShowController() = 0;
};

} // namespace zelmora
