#pragma once

// A product the store sells to this application, as a products request returns it.

#include <string>

namespace kit::services {

struct StoreProduct {
    std::string productIdentifier;
    std::string localizedTitle;
    std::string localizedDescription;
    std::string price; // As the store shows it, with the currency.

    bool operator==(const StoreProduct&) const = default;
};

} // namespace kit::services
