#pragma once

// What the stand-in sells: the buy centre's groups (stamps, the mobile package, diamond membership,
// mail sending and mail reading), each a list of store products, and what buying one credits:
// stamps, or days of a service. The intercept offers' products ("zelmora.101", ...) are known too.

#include "kit/foundation/Value.h"

#include <optional>
#include <string>
#include <string_view>

namespace devservice {

struct ProductCredit {
    int stamps = 0;
    int serviceId = 0; // 0 for stamps.
    int days = 0;
    std::string name;
};

class PurchaseCatalog {
public:
    // The buy centre's groups as the client reads them; a few words differ by the member's sex.
    static kit::Value groups(std::string_view sex);
    static std::optional<ProductCredit> credit(std::string_view productId);
};

} // namespace devservice
