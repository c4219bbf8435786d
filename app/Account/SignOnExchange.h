#pragma once

// The sign-on exchange, one mechanism run by the three signing screens (the sign-in screen, the
// open-identity web sign-in and the open-identity binding): one POST to /sign/signoninfo.php on
// the API host, whose reply carries both the login token and the member's own profile; the
// shared state filled from it (DeviceInfo token, login type, web-page credentials, account and
// password; a new curUserInfo); the credentials stored for the next launch (SignOnCredentials);
// and the event ZelmoraSignState with SignStatus 1, after which the application delegate closes
// the signing screens. The exchange itself never closes a screen.
//
// Request forms, keys in this order (values escaped as parameter values, the code list literal):
//   account        name, password (SHA-1 hex), logmod=1, channel, ver, clientid=11, deviceid,
//                  reallogin, userinfotypes, lang
//   open identity  uid, md5pass (the stored digest, sent as it is), logmod=1 ... userinfotypes,
//                  logtype=openid, and lang last from the sign-in screen only
//
// The screens differ only as Rules say. A reply other than retcode 1 leaves the token, the member
// and the stored credentials as they were (the sign-in screen forgets a failed open identity).

#include "Account/SignOnExchangeHost.h"
#include "Modal/UserInfo.h"

#include "kit/foundation/Value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace zelmora {

enum class SignOnScreen { Login, OpenIdLogin, OpenIdBind };

class SignOnExchange {
public:
    struct Rules {
        uint32_t catalog;
        const char* codeList;
        bool sendsLang;
        const char* errorKey;         // Reply key of the refusal text.
        bool isSignInScreen;          // Success event, avatar time stamp, failed identity forgotten,
                                      // "zelmora" keychain item; else the open-identity items.
    };
    static Rules rulesFor(SignOnScreen screen);

    // The host owns the exchange, so the reference never outlives it.
    SignOnExchange(SignOnScreen screen, SignOnExchangeHost& host);

    int32_t loginType() const { return m_loginType; }
    void setLoginType(int32_t loginType) { m_loginType = loginType; }

    // Shows the waiting notice and sends. The sign-in screen sends its account trimmed and
    // lower-cased and names the account as typed in `typedAccount`, which is what gets stored.
    void doSignin(const std::string& account, const std::string& password, int realLogin,
        std::optional<std::string> typedAccount = std::nullopt);

    // The screen's request callbacks pass every outcome here first; these answer whether it was
    // the sign-on's (and then have removed the action from the queue and handled it).
    bool tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value);
    bool tHttpAsyncActionFailed(uint32_t catalog, const std::string& err);

    void doSigninReturn(const kit::Value& reply);
    void doSigninFailed(const std::string& err);
    void getUserInfoReturn(const kit::Value& reply);
    void userLoginOK();

    // The member of a sign-on reply: uid from the top level, the rest from `userinfo`.
    static std::shared_ptr<UserInfo> userInfoWithReply(const kit::Value& reply);

private:
    void storeAccountForm();
    void storeOpenIdentityForm();

    SignOnExchangeHost& m_host;
    Rules m_rules;
    int32_t m_loginType = 0;
    std::string m_account;      // As sent.
    std::string m_password;     // As sent: the plain password of the account form, or the digest.
    std::string m_typedAccount; // As typed; stored for the account form.
};

} // namespace zelmora
