/*
 * Holds the app's version and language and keeps the microblog token pair in the keychain. The
 * constructor reads the pair through loadDefaultQQKey(), which first moves over what the user
 * defaults still hold. Changes to QQTokenKey and QQTokenSecret reach the keychain when
 * saveDefaultQQKey() is called.
 */
#include "Modal/DeviceInfo.h"

#include "kit/foundation/Bundle.h"
#include "kit/foundation/Keychain.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/foundation/Value.h"

namespace zelmora {

namespace {

// The access token of the microblog is a credential: it lives in the keychain. Earlier versions
// kept it in the user defaults under the same names.
constexpr const char* kTokenService = "QQWeiBo";
constexpr const char* kTokenKeyName = "QQTokenKey";
constexpr const char* kTokenSecretName = "QQTokenSecret";

std::string readToken(const char* name)
{
    auto item = kit::Keychain::shared().find(kTokenService, name);
    return item ? item->data : std::string();
}

bool writeToken(const char* name, const std::string& value)
{
    auto& keychain = kit::Keychain::shared();
    // An empty value means no token: the item is deleted, and one that was not there to begin with
    // counts as success.
    if (value.empty()) {
        auto removed = keychain.remove(kTokenService, name);
        return !removed.isError() || removed.error().code == kit::Keychain::ItemNotFound;
    }
    kit::Keychain::Item item { kTokenService, name, {}, {}, {}, value };
    auto stored = keychain.find(kTokenService, name) ? keychain.update(item) : keychain.add(item);
    return !stored.isError();
}

} // namespace

DeviceInfo::DeviceInfo()
    : appVer(kit::stringValue(kit::Bundle::main().objectForInfoDictionaryKey("CFBundleVersion")).value_or(""))
    , appLang(kit::UserDefaults::standard().firstPreferredLanguage())
{
    loadDefaultQQKey();
}

void DeviceInfo::loadDefaultQQKey()
{
    // Must run before the reads below, so that tokens moved just now are picked up in the same
    // call.
    moveQQKeyOutOfDefaults();
    QQTokenKey = readToken(kTokenKeyName);
    QQTokenSecret = readToken(kTokenSecretName);
}

void DeviceInfo::saveDefaultQQKey()
{
    bool saved = writeToken(kTokenKeyName, QQTokenKey);
    // writeToken() stands left of &&, so the secret is written even when the key failed.
    saved = writeToken(kTokenSecretName, QQTokenSecret) && saved;
    if (!saved)
        kit::log::warning("keychain: the microblog tokens could not be saved");
}

void DeviceInfo::moveQQKeyOutOfDefaults()
{
    auto& defaults = kit::UserDefaults::standard();
    auto key = defaults.stringForKey(kTokenKeyName);
    auto secret = defaults.stringForKey(kTokenSecretName);
    // Without this return, a start after the move would write two empty values and so delete the
    // tokens from the keychain.
    if (!key && !secret)
        return;
    // Deleted only once the keychain holds them, so a failed write keeps the member authorized.
    if (!writeToken(kTokenKeyName, key.value_or("")) || !writeToken(kTokenSecretName, secret.value_or(""))) {
        kit::log::warning("keychain: the microblog tokens stay in the user defaults for now");
        return;
    }
    defaults.removeObjectForKey(kTokenKeyName);
    defaults.removeObjectForKey(kTokenSecretName);
}

} // namespace zelmora
