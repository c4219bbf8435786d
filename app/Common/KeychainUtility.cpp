/*
 * Stores, reads and deletes passwords directly in the shared keychain, with service and user name
 * together as the key. No state is kept between calls, and failed writes and deletes pass through
 * one helper that logs them and hands the status back.
 */
#include "Common/KeychainUtility.h"

#include "kit/foundation/Keychain.h"
#include "kit/foundation/Log.h"

namespace zelmora {

namespace {

kit::Status warnIfUtilityFailed(kit::Status status, const char* what)
{
    if (status.isError())
        kit::log::warning(std::string("keychain utility: ") + what + " failed (" + std::to_string(status.error().code) + ")");
    return status;
}

} // namespace

std::string KeychainUtility::getPasswordForUsername(std::string_view username, std::string_view serviceName)
{
    auto item = kit::Keychain::shared().find(serviceName, username);
    // A missing item and a stored empty password look the same to the caller.
    return item ? item->data : std::string();
}

kit::Status KeychainUtility::storeUsername(std::string_view username, std::string_view password,
    std::string_view serviceName, Existing existing)
{
    kit::Keychain::Item item;
    item.service = serviceName;
    item.account = username;
    item.label = serviceName;
    item.data = password;
    auto& keychain = kit::Keychain::shared();
    if (!keychain.find(serviceName, username))
        return warnIfUtilityFailed(keychain.add(item), "add");
    // This answer bypasses the logging helper, so a kept item leaves no warning.
    if (existing == Existing::Keep)
        return kit::makeError("the item exists", kit::Keychain::DuplicateItem);
    return warnIfUtilityFailed(keychain.update(item), "update");
}

kit::Status KeychainUtility::deleteItemForUsername(std::string_view username, std::string_view serviceName)
{
    auto removed = kit::Keychain::shared().remove(serviceName, username);
    // The item is absent either way, so deleting twice is no error.
    if (removed.isError() && removed.error().code == kit::Keychain::ItemNotFound)
        return kit::ok();
    return warnIfUtilityFailed(std::move(removed), "delete");
}

} // namespace zelmora
