#pragma once

// The platform keychain's generic-password items, kept in Library/Keychain/items.json under the
// storage root. The file and the folder are readable by the user only (0600 and 0700 from the moment
// they exist), and each item's value is sealed with libsodium's secretbox under a random device key
// kept beside it in device.key (0600). Every call reads the file afresh, so several instances and
// processes see each other's changes. Nothing about an item is ever logged. Safe from any thread.

#include "kit/foundation/Result.h"

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace kit {

class Keychain {
public:
    // The platform's result codes, so that callers can tell these failures apart.
    static constexpr int DuplicateItem = -25299;
    static constexpr int ItemNotFound = -25300;

    struct Item {
        std::string service;
        std::string account;
        std::string generic;
        std::string label;
        std::string description;
        std::string data; // The secret value.
    };

    static Keychain& shared();
    // Forgets the cached device key; the next call reads the files under the current storage root.
    static void resetShared();

    std::optional<Item> find(std::string_view service, std::string_view account) const;
    // The first item with this service, whatever its account (the platform's match-limit-one search).
    std::optional<Item> findByService(std::string_view service) const;
    std::optional<Item> findByGeneric(std::string_view generic) const;

    // Fails with DuplicateItem when an item with the same service and account exists.
    Status add(const Item& item);
    // Replaces the item with `item`'s service and account; ItemNotFound when there is none.
    Status update(const Item& item);
    // Replaces the item found by service and account with `replacement`, which may move it to another
    // account (a different member signed in).
    Status update(std::string_view service, std::string_view account, const Item& replacement);
    Status remove(std::string_view service, std::string_view account);

    static std::filesystem::path itemsPath();
    static std::filesystem::path keyPath();

private:
    Keychain() = default;
    Result<std::string> deviceKey(bool createIfMissing) const;
    std::optional<Item> findMatching(const std::function<bool(const Item&)>& matches) const;

    mutable std::mutex m_mutex;
    mutable std::string m_key;
    mutable std::filesystem::path m_keyFile;
};

} // namespace kit
