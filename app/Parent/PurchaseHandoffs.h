#pragma once

// What the base screens' purchase hand-offs decide before they open anything: whether the channel
// buys through the store, where a product goes, the store identifiers of the two offers screens buy
// by name, and the product sheet offered when an action lacks stamps or a service.

#include "Modal/ProductInfo.h"

#include "kit/foundation/ValueFwd.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zelmora {

class ZMActionSheet;

class PurchaseHandoffs {
public:
    // The channels that sell through the platform store; every other one pays on the web pages.
    static bool isStoreChannel(uint32_t channelID);

    enum class Route { GiftPack, AdPage, BuyCenter, Engine };
    // Where beginPurchase() sends a product: the type test first, then the address, then the flag.
    static Route routeFor(const ProductInfo& product);

    // The store product of an offer ("preferential.3", "diamond.30") for the edition of `clientID`
    // (11 the free one, 25 the paid one); none for other editions.
    static std::optional<std::string> storeProductId(uint32_t clientID, const std::string& suffix);
    static std::string freeEditionBundleId();
    static std::string paidEditionBundleId();

    // The sheet of the products offered under `key` of the intercept products: stamps in a
    // two-column group, services in a one-column group, titled from `tips`. Choosing calls `chosen`.
    static std::shared_ptr<ZMActionSheet> productSheet(const std::vector<std::shared_ptr<ProductInfo>>& products,
        const kit::Value& tips, const std::string& key, bool isMan,
        std::function<void(const ProductInfo&)> chosen);
};

} // namespace zelmora
