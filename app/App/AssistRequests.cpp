/*
 * Builds the requests the assistant sends and takes its replies apart; nothing here touches the
 * network. AssistRequester::current() copies the account and device values, a builder turns that
 * copy into an address, parameters and a catalog number, and action() makes the result into
 * something the queue can run. The catalog number later tells the delegate which kind of request a
 * reply belongs to, so it must stay distinct per kind. Replies come back through
 * AssistReply::read(), which replaces members of the wrong type with null before the assistant
 * uses them.
 */
#include "App/AssistRequests.h"

#include "Common/ShareData.h"
#include "Connect/ParameterText.h"
#include "Connect/ServiceHosts.h"
#include "Connect/THttpAsyncAction.h"
#include "Connect/ZelmoraEncrypt.h"
#include "Extends/NSDictionary+Additions.h"

#include "kit/foundation/Log.h"
#include "kit/foundation/UserDefaults.h"

namespace zelmora {

namespace {

// The client id these requests always send, whatever edition the device record names.
constexpr uint32_t kAssistClientId = 11;

// The host and path are joined as they are, so the path must bring its own leading slash.
std::string web(const char* path) { return ServiceHosts::shared().webHost + path; }

// Leaves httpMethod at the default of AssistRequest; a builder that needs another method sets it
// on the result.
AssistRequest get(std::string url, std::string parameters, uint32_t catalog)
{
    AssistRequest request;
    request.url = std::move(url);
    request.parameters = std::move(parameters);
    request.catalog = catalog;
    return request;
}

// Shared by the stamp query and the stamp pick-up, so both identify the member and device in the
// same way.
std::string memberStampParameters(const AssistRequester& requester)
{
    return formatParameters("uid=%d&token=%@&deviceid=%@&clientid=%d", requester.uid, requester.token,
        requester.deviceId, kAssistClientId);
}

} // namespace

// Takes a snapshot: a request built from it keeps the old uid and token even if the member signs
// out afterwards, so take a fresh one for each request. The device record must exist, since it is
// dereferenced unchecked. The two languages are not interchangeable: appLang comes from the device
// record, language from the system's preferences, and each builder picks one.
AssistRequester AssistRequester::current()
{
    const auto& share = ShareData::sharedInstance();
    const DeviceInfo& device = *share.deviceInfo();
    AssistRequester requester;
    requester.uid = share.currentUid();
    requester.token = device.token;
    requester.deviceId = share.deviceID();
    requester.deviceToken = device.deviceToken;
    requester.appVer = device.appVer;
    requester.appLang = device.appLang;
    requester.channelID = device.channelID;
    requester.clientID = device.clientID;
    requester.language = kit::UserDefaults::standard().firstPreferredLanguage();
    return requester;
}

// missingRetcode is the fallback for a reply without a retcode, so the caller decides whether such
// a reply counts as success or failure.
AssistReply AssistReply::read(const kit::Value& reply, int missingRetcode)
{
    // Yields a copy of the member only if it has the expected type, otherwise a null value, so a
    // string where a list was expected never reaches code that walks the list.
    auto typed = [&reply](const char* key, bool (kit::Value::*isType)() const) {
        const kit::Value* found = kit::findValue(reply, key);
        return found && ((*found).*isType)() ? *found : kit::Value();
    };
    AssistReply read;
    read.retcode = getIntValueForKey(reply, "retcode", missingRetcode);
    read.url = getWholeStringValueForKey(reply, "url", "");
    read.msg = getStringValueForKey(reply, "msg", "");
    read.count = getIntValueForKey(reply, "count", 0);
    // The same key is read twice because msg may be text or an object: text lands in read.msg, an
    // object in read.tips.
    read.tips = typed("msg", &kit::Value::is_object);
    read.info = typed("info", &kit::Value::is_object);
    read.images = typed("images", &kit::Value::is_array);
    read.packs = typed("eminfo", &kit::Value::is_array);
    // Bounds the work one reply can cause. A list of exactly kMaxPacks passes whole; one entry
    // more loses its last, and the order of the rest is kept.
    if (read.packs.size() > kMaxPacks) {
        kit::log::warning("assistant: the pack list names " + std::to_string(read.packs.size()) + " packs; the first "
            + std::to_string(kMaxPacks) + " are kept");
        read.packs.erase(read.packs.begin() + kMaxPacks, read.packs.end());
    }
    return read;
}

// A non-null dicParameters wins and the text parameters are then ignored, so a builder should fill
// only one of the two.
std::shared_ptr<THttpAsyncAction> AssistRequest::action(std::weak_ptr<THttpAsyncActionDelegate> delegate) const
{
    if (!dicParameters.is_null())
        return THttpAsyncAction::createWithDicParameters(url, httpMethod, dicParameters, catalog, std::move(delegate));
    return THttpAsyncAction::create(url, httpMethod, parameters, catalog, std::move(delegate));
}

// Settings absent from the configuration fall back to push on, full view, and 1 for both sleep and
// instant.
PushSettings PushSettings::fromConfig(const kit::Value& config)
{
    PushSettings settings;
    settings.on = getBoolValueForKey(config, "push_on", true);
    settings.full = getBoolValueForKey(config, "push_full", true);
    settings.sleep = getIntValueForKey(config, "push_sleep", 1);
    settings.instant = getIntValueForKey(config, "push_instant", 1);
    return settings;
}

AssistRequest AssistRequests::checkNewVersion(const AssistRequester& requester, std::string_view versionCheckWord)
{
    // The three parts are hashed without separators, in this order: device "ab", word "w" and
    // channel 7 give the hash of "abw7". The result travels as token in place of the member's
    // session token, so the check works without a sign-in.
    std::string checkToken = ZelmoraEncrypt::md5Hash(
        requester.deviceId + std::string(versionCheckWord) + std::to_string(requester.channelID));
    return get(ServiceHosts::apiUrl("/mobile/get_version.php"),
        formatParameters("version=%@&deviceid=%@&channelid=%d&token=%@&clientid=%d&lang=%@", requester.appVer,
            requester.deviceId, requester.channelID, checkToken, kAssistClientId, requester.language),
        CATALOG_VERSION);
}

AssistRequest AssistRequests::getUnreadMailCount(const AssistRequester& requester)
{
    return get(ServiceHosts::apiUrl("/msg/listcount.php"),
        formatParameters("uid=%d&token=%@&boxtype=inbox&order=1&clientid=%d", requester.uid, requester.token,
            kAssistClientId),
        CATALOG_UNREAD_MAIL);
}

// With settings, the push token is tied to the member through uid and session token, and the
// switches go along as 0 or 1. Without them, only the device's token, client and language are
// sent, and no member is named.
AssistRequest AssistRequests::uploadDeviceToken(const AssistRequester& requester, const std::optional<PushSettings>& settings)
{
    std::string parameters = settings
        ? formatParameters("uid=%d&pushid=%@&token=%@&clientid=%d&type=%d&lang=%@&switch=%d&viewflag=%d&timetype=%d",
            requester.uid, requester.deviceToken, requester.token, kAssistClientId, 0, requester.language,
            settings->on ? 1 : 0, settings->full ? 1 : 0, settings->timeType())
        : formatParameters("pushid=%@&clientid=%d&type=%d&lang=%@", requester.deviceToken, kAssistClientId, 0,
            requester.language);
    return get(ServiceHosts::apiUrl("/mobile/record_pushid.php"), std::move(parameters), CATALOG_PUSH_TOKEN);
}

// Sends its parameters as a dictionary, and the client id of the device record rather than
// kAssistClientId.
AssistRequest AssistRequests::getInterceptProduct(const AssistRequester& requester)
{
    AssistRequest request;
    request.url = ServiceHosts::apiUrl("/app.php");
    request.dicParameters = kit::Value {
        { "action", "interceptPro" },
        { "func", "levelProductList" },
        { "uid", requester.uid },
        { "token", requester.token },
        { "lang", requester.appLang },
        { "clientid", requester.clientID },
        { "channelid", requester.channelID },
        { "ver", requester.appVer },
    };
    request.catalog = CATALOG_INTERCEPT_PRODUCTS;
    return request;
}

AssistRequest AssistRequests::queryIfGotReadMailStamp(const AssistRequester& requester)
{
    return get(ServiceHosts::apiUrl("/mobile/isGiveFreeStamp.php"), memberStampParameters(requester),
        CATALOG_QUERY_READ_MAIL_STAMP);
}

AssistRequest AssistRequests::getReadMailStamp(const AssistRequester& requester)
{
    return get(ServiceHosts::apiUrl("/mobile/iphone_pad.php"), memberStampParameters(requester),
        CATALOG_TAKE_READ_MAIL_STAMP);
}

AssistRequest AssistRequests::recordPushWithDictionary(const AssistRequester& requester, const kit::Value& zm, int pushState)
{
    // A push without an id is still reported, with an empty pushId.
    auto request = get(web("/mkt/pushrecordclk"),
        formatParameters("channelId=%d&clientId=%d&clientVer=%@&pushId=%@&type=%d", requester.channelID,
            kAssistClientId, requester.appVer, getWholeStringValueForKey(zm, "id", ""), pushState),
        CATALOG_PUSH_OPENED);
    request.httpMethod = "POST";
    return request;
}

// The query goes out as the caller wrote it; no uid, token or client id is added.
AssistRequest AssistRequests::discardFindFate(std::string query)
{
    return get(ServiceHosts::apiUrl("/app.php"), std::move(query), CATALOG_FATE_DISCARDED);
}

// Each tag gets its own catalog number, from the base up to base + CATALOG_RANGE_SIZE - 1. A
// larger tag would run into numbers outside the range, so it yields no request and the caller must
// check for that.
std::optional<AssistRequest> AssistRequests::meetUserProcess(std::string query, uint32_t tag)
{
    if (tag >= CATALOG_RANGE_SIZE)
        return std::nullopt;
    return get(ServiceHosts::apiUrl("/app.php"), std::move(query), CATALOG_MEET_DECISION_BASE + tag);
}

// Position 3 gives the location "iPhone_3" and the catalog number base + 3; a negative position or
// one beyond the range yields no request.
std::optional<AssistRequest> AssistRequests::didClickAd(const AssistRequester& requester, std::string_view adId, int position)
{
    if (position < 0 || static_cast<uint32_t>(position) >= CATALOG_RANGE_SIZE)
        return std::nullopt;
    std::string location = kit::format("iPhone_%d", position);
    return get(web("/mkt/adviewclk"),
        formatParameters("location=%@&uid=%d&product=1&token=%@&ad_id=%@", location, requester.uid, requester.token, adId),
        CATALOG_AD_CLICK_BASE + static_cast<uint32_t>(position));
}

AssistRequest AssistRequests::uploadCurLocation2(const AssistRequester& requester, double longitude, double latitude,
    std::string_view location, std::string_view subLocation)
{
    // The brace of loc stays open here so that the optional place names can be appended; it is
    // closed after them. With both names empty, loc holds just lng and lat.
    std::string parameters = formatParameters("uid=%d&token=%@&loc={\"lng\":%f,\"lat\":%f", requester.uid,
        requester.token, longitude, latitude);
    if (!location.empty())
        parameters += formatParameters(",\"location\":%@", location);
    if (!subLocation.empty())
        parameters += formatParameters(",\"sublocation\":%@", subLocation);
    parameters += "}";
    return get(ServiceHosts::api2Url("/geo/userGeoInfo.php"), std::move(parameters), CATALOG_LOCATION_UPLOAD);
}

// The short form, without place names. It shares its catalog number with uploadCurLocation2(), so
// the delegate can't tell their replies apart.
AssistRequest AssistRequests::uploadCurLocation(const AssistRequester& requester, double longitude, double latitude)
{
    return get(ServiceHosts::api2Url("/geo/userGeoInfo.php"),
        formatParameters("uid=%d&loc={\"lng\":%f,\"lat\":%f}&token=%@", requester.uid, longitude, latitude,
            requester.token),
        CATALOG_LOCATION_UPLOAD);
}

AssistRequest AssistRequests::getSplashInfoFromNet(const AssistRequester& requester, double width, double height)
{
    std::string parameters = formatParameters(
        "action=ios_qdhm&fun=list&ver=%@&clientid=%d&channelid=%d&width=%g&height=%g&animationid=0&lang=%@",
        requester.appVer, kAssistClientId, requester.channelID, width, height, requester.appLang);
    // A uid of 0 means nobody is signed in; the splash request then goes out without member
    // parameters.
    if (requester.uid != 0)
        parameters += formatParameters("&uid=%d&token=%@", requester.uid, requester.token);
    return get(ServiceHosts::apiUrl("/mobile/ios_qdhm.php"), std::move(parameters), CATALOG_SPLASH);
}

// Needs no requester: the list is asked for without parameters, so it doesn't depend on the member
// or device.
AssistRequest AssistRequests::getEmPackList()
{
    AssistRequest request;
    request.url = ServiceHosts::apiUrl("/photo/http_empack_list.php");
    request.catalog = CATALOG_EMOTICON_PACKS;
    return request;
}

} // namespace zelmora
