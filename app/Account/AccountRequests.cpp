/*
 * Turns the data of a sign-on, registration or recovery step into an AccountRequest, a plain
 * description that sends nothing until its action() makes a THttpAsyncAction for a screen's queue.
 * Two helpers decide the shape: textRequest fills a formatted parameter text, formRequest a set of
 * fields, and action() tells them apart by whether the fields are null. Where a request speaks for
 * a member or device, the caller first takes an AccountRequester snapshot; the answer is read
 * through AccountReply.
 */
#include "Account/AccountRequests.h"

#include "Common/ShareData.h"
#include "Connect/ParameterText.h"
#include "Connect/ServiceHosts.h"
#include "Connect/THttpAsyncAction.h"
#include "Connect/ZelmoraEncrypt.h"
#include "Extends/NSDictionary+Additions.h"
#include "Modal/ClientId.h"

namespace zelmora {

namespace {

constexpr const char* kSignOnPath = "/sign/signoninfo.php";
constexpr const char* kRegisterPath = "/reg/register_basic.php";
constexpr const char* kUploadPath = "/photo/http_upload.php";
constexpr const char* kInfoQueryPath = "/uic/infoquery.php";
constexpr const char* kPhoneCodePath = "/reg/send_phone_code.php";
constexpr const char* kRecoveryPhoneCodePath = "/mobile/send_phone_code_findpass.php";
constexpr const char* kAppPath = "/app.php";

// Leaves dicParameters null, which is what makes action() choose the parameter text.
AccountRequest textRequest(const char* path, std::string httpMethod, std::string parameters, uint32_t catalog)
{
    AccountRequest request;
    request.url = ServiceHosts::shared().apiHost + path;
    request.httpMethod = std::move(httpMethod);
    request.parameters = std::move(parameters);
    request.catalog = catalog;
    return request;
}

// The fields must not be null, or action() would fall back to the text branch and send none of
// them.
AccountRequest formRequest(const char* path, kit::Value fields, uint32_t catalog)
{
    AccountRequest request;
    request.url = ServiceHosts::shared().apiHost + path;
    request.dicParameters = std::move(fields);
    request.catalog = catalog;
    return request;
}

kit::Value openIdentityFields(const char* fun, const OpenIdentityKeys& identity)
{
    return kit::Value {
        { "action", "openidService" },
        { "fun", fun },
        { "openid", identity.openid },
        { "openplat", identity.openplat },
        { "serverkey", identity.serverkey },
    };
}

} // namespace

AccountRequester AccountRequester::current()
{
    const auto& share = ShareData::sharedInstance();
    // The device info must exist by now, since it is dereferenced here. The result is a copy: a
    // uid or token that changes later does not reach a requester already taken, so take a new one
    // after the sign-on.
    const DeviceInfo& device = *share.deviceInfo();
    AccountRequester requester;
    requester.uid = share.currentUid();
    requester.token = device.token;
    requester.deviceId = share.deviceID();
    requester.appVer = device.appVer;
    requester.appLang = device.appLang;
    requester.clientID = device.clientID;
    requester.channelID = device.channelID;
    return requester;
}

std::shared_ptr<THttpAsyncAction> AccountRequest::action(std::weak_ptr<THttpAsyncActionDelegate> delegate) const
{
    // The test is for null, not for emptiness. Each call makes a new action, and the weak delegate
    // does not keep the screen alive.
    if (!dicParameters.is_null())
        return THttpAsyncAction::createWithDicParameters(url, httpMethod, dicParameters, catalog, std::move(delegate));
    return THttpAsyncAction::create(url, httpMethod, parameters, catalog, std::move(delegate));
}

AccountReply AccountReply::read(const kit::Value& reply)
{
    AccountReply result;
    // A reply without retcode reads as 0, which the recovery screens do not take as success
    // because only 1 means that to them.
    result.retcode = getIntValueForKey(reply, "retcode", 0);
    result.uid = getWholeStringValueForKey(reply, "uid", "");
    result.md5pass = getWholeStringValueForKey(reply, "md5pass", "");
    result.mpass = getWholeStringValueForKey(reply, "mpass", "");
    result.hash = getWholeStringValueForKey(reply, "hash", "");
    return result;
}

AccountRequest AccountRequests::signOn(const AccountRequester& requester, const SignOnForm& form, uint32_t catalog)
{
    // An open identity's password is already a digest and goes out unchanged as md5pass; a typed
    // password is hashed here. Account ann gives name=ann&password= and the SHA-1 text, whereas
    // member id 42 gives uid=42&md5pass= and the given digest.
    std::string text = form.openIdentity
        ? formatParameters("uid=%@&md5pass=%@", form.account, form.password)
        : formatParameters("name=%@&password=%@", form.account, ZelmoraEncrypt::sha1Hash(form.password));
    text += formatParameters("&logmod=1&channel=%u&ver=%@&clientid=%d&deviceid=%@&reallogin=%d&userinfotypes=",
        requester.channelID, requester.appVer, kClientId, requester.deviceId, form.realLogin);
    // Joined as it stands, not through formatParameters, so userinfotypes= has to stay last in the
    // format above. codeList must not be a null pointer, which std::string cannot append.
    text += form.codeList;
    if (form.openIdentity)
        text += "&logtype=openid";
    if (form.sendsLang)
        text += formatParameters("&lang=%@", requester.appLang);
    return textRequest(kSignOnPath, "POST", std::move(text), catalog);
}

AccountRequest AccountRequests::registerAccount(kit::Value dicParameters)
{
    return formRequest(kRegisterPath, std::move(dicParameters), CATALOG_REGISTER);
}

AccountRequest AccountRequests::uploadAvatar(const AccountRequester& requester)
{
    return textRequest(kUploadPath, "POST",
        formatParameters("uid=%d&type=avatar&token=%@", requester.uid, requester.token), CATALOG_UPLOAD_AVATAR);
}

AccountRequest AccountRequests::ownUserInfo(const AccountRequester& requester)
{
    std::string parameters = formatParameters("q_uid=%d&userinfotypes=", requester.uid) + kProfileCodeList
        + formatParameters("&token=%@&uid=%d&ifself=1", requester.token, requester.uid);
    return textRequest(kInfoQueryPath, "GET", std::move(parameters), CATALOG_USER_INFO);
}

AccountRequest AccountRequests::registrationPhoneCode(const AccountRequester& requester, std::string_view number)
{
    return textRequest(kPhoneCodePath, "GET",
        formatParameters("phoneid=%@&clientid=%d&channelid=%d", number, requester.clientID, requester.channelID),
        CATALOG_PHONE_CODE);
}

AccountRequest AccountRequests::checkMail(std::string_view mail)
{
    return textRequest(kAppPath, "POST",
        formatParameters("action=passwordForget&fun=checkmailmobile&validatetype=1&mail=%@", mail), CATALOG_MAIL_CHECK);
}

AccountRequest AccountRequests::submitMail(std::string_view mail)
{
    // Differs from checkMail in fun alone; validatetype=1 goes with a mail address, where
    // validatePhone sends 2 with a number and code.
    return textRequest(kAppPath, "POST",
        formatParameters("action=passwordForget&fun=dovalidate&validatetype=1&mail=%@", mail), CATALOG_MAIL_SUBMIT);
}

AccountRequest AccountRequests::recoveryPhoneCode(std::string_view phone)
{
    return textRequest(kRecoveryPhoneCodePath, "POST", formatParameters("phoneid=%@", phone), CATALOG_PHONE_CODE);
}

AccountRequest AccountRequests::validatePhone(std::string_view phone, std::string_view code)
{
    return textRequest(kAppPath, "POST",
        formatParameters("action=passwordForget&fun=dovalidate&validatetype=2&mobile=%@&m_code=%@", phone, code),
        CATALOG_PHONE_VALIDATE);
}

// uid and hash are the pair a successful validatePhone reply brings. Whether password and repeated
// match is not compared here.
AccountRequest AccountRequests::newPassword(std::string_view uid, std::string_view hash, std::string_view password,
    std::string_view repeated)
{
    return textRequest(kAppPath, "POST",
        formatParameters("action=passwordForget&fun=newpassword&uid=%@&hash=%@&newPassword=%@&newRePassword=%@", uid,
            hash, password, repeated),
        CATALOG_NEW_PASSWORD);
}

// Check and bind share catalog 1, so a queue holding both at once could not tell their replies
// apart by number.
AccountRequest AccountRequests::checkOpenIdentity(const OpenIdentityKeys& identity)
{
    return formRequest(kAppPath, openIdentityFields("check", identity), CATALOG_OPEN_ID_CHECK);
}

AccountRequest AccountRequests::bindOpenIdentity(const OpenIdentityKeys& identity, std::string_view username,
    std::string_view password)
{
    kit::Value fields = openIdentityFields("bound", identity);
    fields["username"] = std::string(username); // As typed: neither trimmed nor lower-cased.
    fields["password"] = ZelmoraEncrypt::sha1Hash(password);
    return formRequest(kAppPath, std::move(fields), CATALOG_OPEN_ID_BIND);
}

} // namespace zelmora
