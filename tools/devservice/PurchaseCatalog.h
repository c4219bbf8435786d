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
    // A group's first product as the client reads a product, or none for a group not sold.
    static std::optional<kit::Value> firstProduct(std::string_view group);
    // The group that sells a service ("diamond" for 40), or the empty text.
    static std::string groupOfService(int serviceId);
    // The group's name and long description.
    static std::string groupName(std::string_view group);
    static std::string groupDescription(std::string_view group);
};

} // namespace devservice
