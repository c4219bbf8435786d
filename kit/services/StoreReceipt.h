#pragma once

// The receipt the store stand-in hands out with a purchased transaction, and the check a service
// makes of it. A receipt is a small JSON object naming the application, the product, the quantity,
// the transaction and the purchase time, sealed with an HMAC-SHA1 under the store's signing key, so
// a service that shares the key can tell a receipt the store issued from one made up or altered.
// The key is a setting (the stand-in's default unless the process sets another).

#include "kit/foundation/Result.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kit::services {

struct StoreReceipt {
    std::string bundleId;
    std::string productId;
    int quantity = 1;
    std::string transactionId;
    std::int64_t purchaseDateMs = 0;

    static constexpr const char* kDefaultSigningKey = "zelmora-store-stand-in";

    // The receipt's bytes, sealed under `signingKey`.
    std::string encode(std::string_view signingKey) const;
    // The receipt in `bytes` when it parses and its seal holds under `signingKey`.
    static Result<StoreReceipt> verify(std::string_view bytes, std::string_view signingKey);

    bool operator==(const StoreReceipt&) const = default;
};

} // namespace kit::services
