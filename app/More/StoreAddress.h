#pragma once

// Addresses of the application in the platform store: its page (version 7 and later) and, on older
// versions, its reviews page. The store host and the application's store identifier are
// configuration (ServiceHosts::storeHost, AppSettings::storeAppId).

#include <string>

namespace zelmora {

class StoreAddress {
public:
    static std::string applicationPage();
    static std::string reviewsPage();
    // The page the rating row opens on this platform version.
    static std::string ratingPage();

private:
    static std::string storeAuthority();
};

} // namespace zelmora
