#pragma once

// One generic-password item of the keychain, held as a dictionary of its attributes and its value,
// and written back whenever a value changes. Two items exist: the saved sign-in credentials
// ("zelmora": account and password) and the device id. Keychain failures are not reported to the
// caller: a failed search gives an empty item, a failed write leaves the keychain as it was.
// Neither a value nor an attribute of an item is ever logged.

#include "kit/foundation/Keychain.h"
#include "kit/foundation/Value.h"

#include <optional>
#include <string>
#include <string_view>

namespace zelmora {

inline constexpr const char* kSecAttrAccount = "kSecAttrAccount";
inline constexpr const char* kSecAttrLabel = "kSecAttrLabel";
inline constexpr const char* kSecAttrDescription = "kSecAttrDescription";
inline constexpr const char* kSecAttrService = "kSecAttrService";
inline constexpr const char* kSecAttrGeneric = "kSecAttrGeneric";
inline constexpr const char* kSecAttrAccessGroup = "kSecAttrAccessGroup";
inline constexpr const char* kSecValueData = "kSecValueData";

class KeychainItemWrapper {
public:
    // The item whose service attribute is `identifier`. Access groups are kept with the item's
    // attributes in memory; the keychain of this platform has one group.
    KeychainItemWrapper(std::string identifier, std::optional<std::string> accessGroup);
    // The item whose generic attribute is `identifier` (the older layout).
    static KeychainItemWrapper initWithIdentifier2(std::string identifier, std::optional<std::string> accessGroup);

    // The attribute or value under `key`; the empty text when the item has none.
    std::string objectForKey(std::string_view key) const;
    // Stores the value and writes the item, unless the item holds that value already.
    void setObject(std::string_view value, std::string_view key);
    // Deletes the item from the keychain and empties the account, label, description and value in
    // memory; the next setObject adds a new item.
    void resetKeychainItem();

private:
    enum class Layout { Service, Generic };
    KeychainItemWrapper(Layout layout, std::string identifier, std::optional<std::string> accessGroup);

    std::optional<kit::Keychain::Item> search() const;
    kit::Keychain::Item itemFromData() const;
    void writeToKeychain();

    Layout m_layout;
    std::string m_identifier;
    kit::Value m_keychainItemData; // Null until the item was read or reset.
};

} // namespace zelmora
