#pragma once

// The purchase engine as base screens start it. The purchases feature provides the engine and
// hands its maker to setFactory() at start-up; a screen never names the feature's class. Laying the
// engine's view over the window starts the purchase; the engine removes the view and reports to its
// PurchaseDelegate exactly once.

#include "Handoff/ScreenOverlay.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace kit::ui {
class View;
}

namespace zelmora {

class ProductInfo;
class PurchaseDelegate;

class PurchaseEngine : public ScreenOverlay {
public:
    // The tags of the two offers screens buy by name; every other product is bought with tag 0.
    static constexpr int kPreferentialTag = 201;
    static constexpr int kDiamondTag = 202;

    struct Settings {
        std::shared_ptr<ProductInfo> productInfo;
        int purchaseingTag = 0;
        uint32_t toUid = 0; // The member the purchase is for; 0 for none.
        std::weak_ptr<PurchaseDelegate> delegate;
    };
    using Factory = std::function<std::shared_ptr<PurchaseEngine>(Settings)>;

    static void setFactory(Factory factory);
    // A new engine, or nothing while no feature has provided one.
    static std::shared_ptr<PurchaseEngine> make(Settings settings);

    virtual std::shared_ptr<kit::ui::View> purchaseView() = 0;
    virtual int purchaseingTag() const = 0;
    virtual uint32_t toUid() const = 0;
    // Removes the engine's view and reports `purchaseFailed` with the reason.
    virtual void purchaseFailed(const std::string& reason) = 0;
};

} // namespace zelmora
