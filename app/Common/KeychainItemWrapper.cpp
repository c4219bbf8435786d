/*
 * Mirrors one keychain item in a dictionary. The constructor looks the item up once and fills the
 * dictionary from it, or starts an empty one carrying the identifier. Reads then come from memory,
 * while setObject changes the dictionary and writes the whole item back. The layout decides
 * whether the service or the generic attribute identifies the item, in the search as well as in a
 * new dictionary.
 */
#include "Common/KeychainItemWrapper.h"

#include "kit/foundation/Log.h"

namespace zelmora {

namespace {

std::string keychainTextOf(const kit::Value& data, const char* key)
{
    const kit::Value* entry = kit::findValue(data, key);
    return entry ? kit::stringValue(*entry).value_or("") : std::string();
}

kit::Value dataFromItem(const kit::Keychain::Item& item)
{
    return kit::Value {
        { kSecAttrService, item.service },
        { kSecAttrGeneric, item.generic },
        { kSecAttrAccount, item.account },
        { kSecAttrLabel, item.label },
        { kSecAttrDescription, item.description },
        { kSecValueData, item.data },
    };
}

void warnIfFailed(const kit::Status& status, const char* what)
{
    // The message names the operation only: attributes and values of items stay out of the log.
    if (status.isError())
        kit::log::warning(std::string("keychain: ") + what + " failed (" + std::to_string(status.error().code) + ")");
}

} // namespace

KeychainItemWrapper::KeychainItemWrapper(std::string identifier, std::optional<std::string> accessGroup)
    : KeychainItemWrapper(Layout::Service, std::move(identifier), std::move(accessGroup))
{
}

KeychainItemWrapper KeychainItemWrapper::initWithIdentifier2(std::string identifier, std::optional<std::string> accessGroup)
{
    return KeychainItemWrapper(Layout::Generic, std::move(identifier), std::move(accessGroup));
}

KeychainItemWrapper::KeychainItemWrapper(Layout layout, std::string identifier, std::optional<std::string> accessGroup)
    : m_layout(layout)
    , m_identifier(std::move(identifier))
{
    if (auto found = search()) {
        m_keychainItemData = dataFromItem(*found);
    } else {
        // The dictionary is still null here, so the reset only creates it with empty texts and
        // removes nothing from the keychain. The identifier is then stored under the attribute
        // that search looks at, or an item added later would not be found again.
        resetKeychainItem();
        m_keychainItemData[m_layout == Layout::Service ? kSecAttrService : kSecAttrGeneric] = m_identifier;
    }
    if (accessGroup)
        m_keychainItemData[kSecAttrAccessGroup] = *accessGroup;
}

std::optional<kit::Keychain::Item> KeychainItemWrapper::search() const
{
    auto& keychain = kit::Keychain::shared();
    return m_layout == Layout::Service ? keychain.findByService(m_identifier) : keychain.findByGeneric(m_identifier);
}

std::string KeychainItemWrapper::objectForKey(std::string_view key) const
{
    const kit::Value* entry = kit::findValue(m_keychainItemData, key);
    return entry ? kit::stringValue(*entry).value_or("") : std::string();
}

void KeychainItemWrapper::setObject(std::string_view value, std::string_view key)
{
    const kit::Value* held = kit::findValue(m_keychainItemData, key);
    // An equal value skips the keychain write. This also holds for an empty text set on an
    // attribute that a reset has emptied.
    if (held && held->is_string() && held->get_ref<const std::string&>() == value)
        return;
    m_keychainItemData[std::string(key)] = std::string(value);
    writeToKeychain();
}

kit::Keychain::Item KeychainItemWrapper::itemFromData() const
{
    // The access group is not copied, so it stays in the dictionary only.
    kit::Keychain::Item item;
    item.service = keychainTextOf(m_keychainItemData, kSecAttrService);
    item.generic = keychainTextOf(m_keychainItemData, kSecAttrGeneric);
    item.account = keychainTextOf(m_keychainItemData, kSecAttrAccount);
    item.label = keychainTextOf(m_keychainItemData, kSecAttrLabel);
    item.description = keychainTextOf(m_keychainItemData, kSecAttrDescription);
    item.data = keychainTextOf(m_keychainItemData, kSecValueData);
    return item;
}

void KeychainItemWrapper::writeToKeychain()
{
    auto& keychain = kit::Keychain::shared();
    // A fresh search picks between update and add, so a write after a reset adds the item again.
    // The update addresses the item by the service and account it was found with, because the
    // dictionary may already hold a new account: changing "a" to "b" must still reach the item
    // stored under "a".
    if (auto found = search())
        warnIfFailed(keychain.update(found->service, found->account, itemFromData()), "update");
    else
        warnIfFailed(keychain.add(itemFromData()), "add");
}

void KeychainItemWrapper::resetKeychainItem()
{
    if (m_keychainItemData.is_object()) {
        // The removal needs the service and account from the dictionary, so it must come before
        // the loop below empties the account.
        auto item = itemFromData();
        auto removed = kit::Keychain::shared().remove(item.service, item.account);
        if (removed.isError() && removed.error().code != kit::Keychain::ItemNotFound)
            warnIfFailed(removed, "delete");
    } else {
        m_keychainItemData = kit::Value::object();
    }
    // The service and generic attributes keep their texts, so the next write still carries the
    // identifier.
    for (const char* key : { kSecAttrAccount, kSecAttrLabel, kSecAttrDescription, kSecValueData })
        m_keychainItemData[key] = "";
}

} // namespace zelmora
