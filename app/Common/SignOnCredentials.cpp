/*
 * Keeps sign-on data on the device in three stores, opening the needed one on each call and
 * caching nothing in between. The plain account goes through a single keychain item, while open
 * identities get a pair of keychain utility entries per login type. Storing an identity also
 * records its type in the user defaults, so a later launch can read autoLoginOpenId() first and
 * pass the result to openIdentity().
 */
#include "Common/SignOnCredentials.h"

#include "Common/KeychainItemWrapper.h"
#include "Common/KeychainUtility.h"
#include "Common/LoginOptions.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/UserDefaults.h"

namespace zelmora {

SignOnCredentials::SavedAccount SignOnCredentials::savedAccount()
{
    KeychainItemWrapper item(kKeychainIdentifier, std::nullopt);
    return { item.objectForKey(kSecAttrAccount), item.objectForKey(kSecValueData) };
}

void SignOnCredentials::storeAccount(std::string_view account, std::string_view password)
{
    KeychainItemWrapper item(kKeychainIdentifier, std::nullopt);
    item.setObject(account, kSecAttrAccount);
    item.setObject(password, kSecValueData);
}

SignOnCredentials::OpenIdentity SignOnCredentials::openIdentity(int32_t loginType)
{
    // The two entries are read independently, so one may be present without the other;
    // isComplete() tells whether the pair is usable.
    return {
        KeychainUtility::getPasswordForUsername(usernameKey(loginType), kOpenIdService),
        KeychainUtility::getPasswordForUsername(passwordKey(loginType), kOpenIdService),
    };
}

void SignOnCredentials::storeOpenIdentity(int32_t loginType, std::string_view uid, std::string_view md5pass)
{
    // Failures are logged by the utility; the sign-on stands, only the next automatic one is lost.
    (void)KeychainUtility::storeUsername(usernameKey(loginType), uid, kOpenIdService, KeychainUtility::Existing::Update);
    (void)KeychainUtility::storeUsername(passwordKey(loginType), md5pass, kOpenIdService, KeychainUtility::Existing::Update);
    // Set whatever the two writes returned, so the recorded type does not prove that its entries
    // exist.
    setAutoLoginOpenId(loginType);
}

// Leaves AutoLoginOpenId as it is; forgetting the type as well takes a separate
// setAutoLoginOpenId(0).
void SignOnCredentials::deleteOpenIdentity(int32_t loginType)
{
    (void)KeychainUtility::deleteItemForUsername(usernameKey(loginType), kOpenIdService);
    (void)KeychainUtility::deleteItemForUsername(passwordKey(loginType), kOpenIdService);
}

int32_t SignOnCredentials::autoLoginOpenId()
{
    return kit::UserDefaults::standard().integerForKey(kAutoLoginOpenId);
}

void SignOnCredentials::setAutoLoginOpenId(int32_t loginType)
{
    auto& defaults = kit::UserDefaults::standard();
    defaults.setInteger(kAutoLoginOpenId, loginType);
    (void)defaults.synchronize();
}

void SignOnCredentials::rememberAutomaticSignIn()
{
    // A failed write is only logged and AutoLogin is still set below, so the file and the default
    // can differ.
    auto written = LoginOptions::write({ true, true });
    if (written.isError())
        kit::log::warning("login options not saved: " + written.error().message);
    auto& defaults = kit::UserDefaults::standard();
    defaults.setBool(kAutoLogin, true);
    (void)defaults.synchronize();
}

// Login type 3 gives "username_3". Storing, reading and deleting all build their names here and in
// passwordKey(), so a changed format would leave saved entries unreachable.
std::string SignOnCredentials::usernameKey(int32_t loginType)
{
    return kit::format("username_%d", loginType);
}

std::string SignOnCredentials::passwordKey(int32_t loginType)
{
    return kit::format("password_%d", loginType);
}

} // namespace zelmora
