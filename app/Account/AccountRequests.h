#pragma once

// The requests of signing in, registering and recovering a password, all on the API host:
//
//   sign-on            POST /sign/signoninfo.php        name+password (SHA-1) or uid+md5pass, logmod=1,
//                                                        channel, ver, clientid=11, deviceid, reallogin,
//                                                        userinfotypes, [logtype=openid], [lang]
//   registration       POST /reg/register_basic.php     multipart, see RegisterRequest
//   avatar upload      POST /photo/http_upload.php      uid, type=avatar, token; the image
//   own profile        GET  /uic/infoquery.php          q_uid, userinfotypes, token, uid, ifself=1
//   SMS code           GET  /reg/send_phone_code.php    phoneid, clientid, channelid
//   recovery SMS code  POST /mobile/send_phone_code_findpass.php   phoneid
//   recovery steps     POST /app.php                     action=passwordForget with fun=checkmailmobile,
//                                                        dovalidate (by mail or by mobile and code) or
//                                                        newpassword
//   open identity      POST /app.php                     action=openidService with fun=check or bound
//
// Each screen runs its own queue, so the catalog numbers only tell one screen's replies apart.
// Every text goes into the parameter text escaped as one value. Replies are read once into
// AccountReply.

#include "kit/foundation/Value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zelmora {

class THttpAsyncAction;
class THttpAsyncActionDelegate;

// The device and member the requests speak for, read once from the shared state.
struct AccountRequester {
    uint32_t uid = 0; // 0 before the sign-on.
    std::string token;
    std::string deviceId;
    std::string appVer;
    std::string appLang;
    uint32_t clientID = 11;
    uint32_t channelID = 1;

    static AccountRequester current();
};

// How a sign-on names the member and what it asks back.
struct SignOnForm {
    bool openIdentity = false; // Else an account with its plain password.
    std::string account;       // The account, or the open identity's member id.
    std::string password;      // The plain password, or the open identity's digest as the service gave it.
    int realLogin = 1;
    const char* codeList = ""; // The profile codes the reply is to carry.
    bool sendsLang = false;
};

// An open identity as the platform's sign-in page handed it over.
struct OpenIdentityKeys {
    std::string openid;
    std::string openplat;
    std::string serverkey;
};

struct AccountRequest {
    std::string url;
    std::string httpMethod = "POST";
    std::optional<std::string> parameters; // Parameter text mode.
    kit::Value dicParameters;              // Multipart mode when not null.
    uint32_t catalog = 0;

    std::shared_ptr<THttpAsyncAction> action(std::weak_ptr<THttpAsyncActionDelegate> delegate) const;
};

// What the recovery, SMS code and open identity replies carry; a missing field reads empty (0).
struct AccountReply {
    int retcode = 0;
    std::string uid;     // Open identity check and bind, recovery by mobile.
    std::string md5pass; // Open identity check and bind.
    std::string mpass;   // Open identity check of a new member: the word its registration sends.
    std::string hash;    // Recovery by mobile: the ticket of the new password.

    static AccountReply read(const kit::Value& reply);
};

class AccountRequests {
public:
    static constexpr uint32_t CATALOG_PHONE_CODE = 1;
    static constexpr uint32_t CATALOG_MAIL_CHECK = 1;
    static constexpr uint32_t CATALOG_MAIL_SUBMIT = 2;
    static constexpr uint32_t CATALOG_PHONE_VALIDATE = 2;
    static constexpr uint32_t CATALOG_NEW_PASSWORD = 1;
    static constexpr uint32_t CATALOG_OPEN_ID_CHECK = 1;
    static constexpr uint32_t CATALOG_OPEN_ID_BIND = 1;
    static constexpr uint32_t CATALOG_REGISTER = 0;
    static constexpr uint32_t CATALOG_UPLOAD_AVATAR = 1;
    static constexpr uint32_t CATALOG_USER_INFO = 2;

    static constexpr const char* kLoginCodeList =
        "[1,2,3,4,5,6,7,100,101,102,103,104,105,106,107,111,112,113,114,115,116,117,118,119,120,121,122,123,124,"
        "125,127,128,129,130,131,132,133,134,135,136,137,144,145,146,147,148,149,150,151,153,154,155,156,160,163,"
        "179,180,181,182,184,185,186,187,206,221,231,232,233,234,236,237,238]";
    static constexpr const char* kOpenIdCodeList =
        "[1,2,3,4,5,6,7,100,101,102,103,104,105,107,111,112,113,114,115,116,117,118,119,120,121,122,123,124,125,"
        "127,128,129,130,131,132,133,134,135,136,137,144,145,146,147,148,149,150,151,153,154,155,156,160,163,179,"
        "180,181,182,184,185,186,187,206,221,231,232,233,234]";
    // The sign-on's code list without 115: the own profile a registration reads back.
    static constexpr const char* kProfileCodeList =
        "[1,2,3,4,5,6,7,100,101,102,103,104,105,106,107,111,112,113,114,116,117,118,119,120,121,122,123,124,125,"
        "127,128,129,130,131,132,133,134,135,136,137,144,145,146,147,148,149,150,151,153,154,155,156,160,163,179,"
        "180,181,182,184,185,186,187,206,221,231,232,233,234,236,237,238]";

    static AccountRequest signOn(const AccountRequester& requester, const SignOnForm& form, uint32_t catalog);
    static AccountRequest registerAccount(kit::Value dicParameters);
    // The image goes with it as the upload's file.
    static AccountRequest uploadAvatar(const AccountRequester& requester);
    static AccountRequest ownUserInfo(const AccountRequester& requester);

    static AccountRequest registrationPhoneCode(const AccountRequester& requester, std::string_view number);
    static AccountRequest checkMail(std::string_view mail);
    static AccountRequest submitMail(std::string_view mail);
    static AccountRequest recoveryPhoneCode(std::string_view phone);
    static AccountRequest validatePhone(std::string_view phone, std::string_view code);
    static AccountRequest newPassword(std::string_view uid, std::string_view hash, std::string_view password,
        std::string_view repeated);
    static AccountRequest checkOpenIdentity(const OpenIdentityKeys& identity);
    // The password goes as its SHA-1 digest.
    static AccountRequest bindOpenIdentity(const OpenIdentityKeys& identity, std::string_view username,
        std::string_view password);
};

} // namespace zelmora
