#pragma once

// What a successful sign-on (or registration) keeps on the device for the next launch:
//   the keychain item "zelmora"      the account as typed and the plain password (account sign-in)
//   service "openId" of the keychain utility, user names "username_<type>" and "password_<type>":
//                                    the member id and the password digest of an open identity
//   zmlogin.dat                      {rempwd: "1", autologin: "1"}
//   user defaults                    AutoLogin (YES) and AutoLoginOpenId (0 or the login type)
// The plain password lives only in the keychain and in memory.

#include <cstdint>
#include <string>
#include <string_view>

namespace zelmora {

class SignOnCredentials {
public:
    static constexpr const char* kKeychainIdentifier = "zelmora";
    static constexpr const char* kOpenIdService = "openId";
    static constexpr const char* kAutoLogin = "AutoLogin";
    static constexpr const char* kAutoLoginOpenId = "AutoLoginOpenId";

    struct SavedAccount {
        std::string account;
        std::string password;
    };

    struct OpenIdentity {
        std::string uid;
        std::string md5pass;
        bool isComplete() const { return !uid.empty() && !md5pass.empty(); }
    };

    // The saved account and plain password of the keychain item "zelmora" (empty texts when none).
    static SavedAccount savedAccount();
    static void storeAccount(std::string_view account, std::string_view password);

    static OpenIdentity openIdentity(int32_t loginType);
    // Replaces the two items of the login type and names it in AutoLoginOpenId.
    static void storeOpenIdentity(int32_t loginType, std::string_view uid, std::string_view md5pass);
    static void deleteOpenIdentity(int32_t loginType);

    static int32_t autoLoginOpenId();
    static void setAutoLoginOpenId(int32_t loginType);
    // zmlogin.dat with both flags on and AutoLogin YES.
    static void rememberAutomaticSignIn();

    static std::string usernameKey(int32_t loginType);
    static std::string passwordKey(int32_t loginType);
};

} // namespace zelmora
