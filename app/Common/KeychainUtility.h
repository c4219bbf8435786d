#pragma once

// The keychain utility: one password kept per user name and service, as the open-identity
// sign-on stores the member id and password digest of an identity (service "openId", user names
// "username_<type>" and "password_<type>"). Failures read as no password and are only logged, by
// operation: neither a user name's value nor a password ever reaches the log.

#include "kit/foundation/Result.h"

#include <string>
#include <string_view>

namespace zelmora {

class KeychainUtility {
public:
    enum class Existing { Keep, Update };

    // The password stored for the user name and service; the empty text when there is none.
    static std::string getPasswordForUsername(std::string_view username, std::string_view serviceName);
    // Adds the item; an item already stored is replaced with Existing::Update and otherwise left
    // as it was (the answer is then the duplicate-item error).
    static kit::Status storeUsername(std::string_view username, std::string_view password,
        std::string_view serviceName, Existing existing);
    // Removing an item that does not exist succeeds.
    static kit::Status deleteItemForUsername(std::string_view username, std::string_view serviceName);
};

} // namespace zelmora
