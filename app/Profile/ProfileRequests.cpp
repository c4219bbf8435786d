/*
 * Builds the requests of the profile screens and turns their replies into plain structs. A builder
 * in ProfileRequests takes a ProfileRequester and returns a ProfileRequest holding address,
 * parameters and catalog; action() then makes a THttpAsyncAction from it, which reports to the
 * given delegate. The matching read() accepts replies with absent or wrongly typed members and
 * falls back to defaults, so callers look at the result code before trusting the numbers. Several
 * catalogs share the value 1, so a delegate can tell replies apart by catalog only among requests
 * whose values differ.
 */
#include "Profile/ProfileRequests.h"

#include "Common/ShareData.h"
#include "Connect/ParameterText.h"
#include "Connect/ServiceHosts.h"
#include "Connect/THttpAsyncAction.h"
#include "Extends/NSDictionary+Additions.h"
#include "Extends/ShownText.h"
#include "Modal/DeviceInfo.h"
#include "Modal/UserInfo.h"

#include <array>
#include <utility>

namespace zelmora {

namespace {

// getUserInfo asks for just these codes, so a field a page newly needs has to be added here too.
constexpr const char* kUserInfoTypes
    = "[2,3,4,5,6,100,101,102,103,104,105,106,107,111,112,113,114,116,117,118,119,120,121,122,123,124,125,127,128,"
      "129,130,131,132,133,134,135,136,137,145,146,147,148,149,150,151,153,154,155,156,160,163,179,180,181,182,184,"
      "185,186,187,206,221,231,232,233,234,236,237,238,239]";

// Gives a null value for a missing key or a non-dictionary, so lookups can be chained without
// checks between them. The result refers into `dictionary`, which must outlive it.
const kit::Value& profileMember(const kit::Value& dictionary, const char* key)
{
    // Static because a reference to it is returned.
    static const kit::Value none;
    if (!dictionary.is_object())
        return none;
    auto found = dictionary.find(key);
    return found == dictionary.end() ? none : *found;
}

// A number of the reply, also when written as text; 0 otherwise.
double numberOf(const kit::Value& dictionary, const char* key)
{
    const auto& value = profileMember(dictionary, key);
    if (value.is_number())
        return value.get<double>();
    return value.is_string() ? kit::doubleValueOfText(value.get<std::string>()) : 0;
}

// A field's working value as text: a text as it is, a number as the platform writes it, nothing
// as the empty text.
std::string workingCopyText(const kit::Value& workingCopy, const std::string& code)
{
    const kit::Value* value = kit::findValue(workingCopy, code);
    return value ? kit::stringValue(*value).value_or("") : std::string();
}

// The JSON writer adds the quotes and escapes, so a quote typed by the member cannot end the text
// early.
std::string jsonText(const std::string& text)
{
    return kit::toJsonText(kit::Value(text));
}

// Key and value are both written as JSON texts, numbers included, as in "101":"5".
std::string userInfoEntry(const std::string& code, const std::string& value)
{
    return jsonText(code) + ":" + jsonText(value);
}

// Null for a code outside the table; matchConditionText then leaves that condition out.
const char* matchParameterName(std::string_view code)
{
    // Both codes of a range pair need a row (127 and 128, 129 and 130, 136 and 137), or half of
    // the pair is dropped silently. 133 and 134 are not a range pair, so 134 is sent only when the
    // caller lists it.
    static constexpr std::array<std::pair<std::string_view, const char*>, 11> kNames { {
        { "127", "nemin_age" },
        { "128", "nemax_age" },
        { "129", "nemin_height" },
        { "130", "nemax_height" },
        { "131", "needcer" },
        { "132", "nemarriage" },
        { "133", "needucation" },
        { "134", "needucation_up" },
        { "135", "needphoto" },
        { "136", "work_location1" },
        { "137", "work_sublocation1" },
    } };
    for (const auto& [known, name] : kNames) {
        if (known == code)
            return name;
    }
    return nullptr;
}

} // namespace

ProfileRequester ProfileRequester::current()
{
    const auto& share = ShareData::sharedInstance();
    const auto& device = *share.deviceInfo();
    // Filled by position, so the order must follow the fields of ProfileRequester; two swapped
    // texts would still compile.
    return { share.currentUid(), device.token, device.appLang, device.appVer, device.clientID, device.channelID,
        device.locationed, device.latitude, device.longitude };
}

std::shared_ptr<THttpAsyncAction> ProfileRequest::action(std::weak_ptr<THttpAsyncActionDelegate> delegate) const
{
    // `fields` is null unless a builder sets it, so the other requests go out as GET with
    // `parameters`.
    if (fields.is_object())
        return THttpAsyncAction::createWithDicParameters(url, "POST", fields, catalog, std::move(delegate));
    return THttpAsyncAction::create(url, "GET", parameters, catalog, std::move(delegate));
}

ProfileReply ProfileReply::read(const kit::Value& reply)
{
    ProfileReply result;
    result.retcode = getIntValueForKey(reply, "retcode", 0);
    // Anything but a dictionary leaves the empty object in place, so `userinfo` can be searched
    // even after a failure.
    if (const auto& info = profileMember(reply, "userinfo"); info.is_object())
        result.userinfo = info;
    return result;
}

DistanceReply DistanceReply::read(const kit::Value& reply)
{
    DistanceReply result;
    const auto& dis = profileMember(reply, "dis");
    // Here 0 means success, so a missing code is read as 1 and counts as a failure. A distance
    // written as text is ignored.
    if (getIntValueForKey(reply, "code", 1) == 0 && dis.is_number())
        result.distance = kit::floatValue(dis).value_or(0);
    return result;
}

RecommendReply RecommendReply::read(const kit::Value& reply)
{
    RecommendReply result;
    const auto& data = profileMember(reply, "data");
    if (getIntValueForKey(reply, "retcode", 0) != 1 || !data.is_array())
        return result;
    for (const auto& item : data) {
        if (!item.is_object())
            continue;
        auto user = std::make_shared<UserInfo>();
        user->uid = uint32_t(getIntValueForKey(item, "uid", 0));
        user->trackInfoForServer = getWholeStringValueForKey(item, "posid", "");
        // The codes read from `info` must be among the `infos` that getRecommendUsers asks for.
        const auto& info = profileMember(item, "info");
        user->sex = getWholeStringValueForKey(info, "2", "");
        user->avatarURL = getWholeStringValueForKey(info, "221", "");
        result.members.push_back(std::move(user));
    }
    return result;
}

ActionReply ActionReply::read(const kit::Value& reply, int missingRetcode)
{
    ActionReply result { getIntValueForKey(reply, "retcode", missingRetcode), std::nullopt };
    // Without a text `msg` stays unset, which callers can tell from an empty message.
    if (const auto& msg = profileMember(reply, "msg"); msg.is_string())
        result.msg = std::string(ShownText::within(msg.get_ref<const std::string&>()));
    return result;
}

// The outer loop runs over the names, so the result follows kRows whatever the order of trustAry.
// With reply 100, certify 40, read 100, complete 80 and photo 0 it gives certify, complete, photo.
// A failed reply reads as zeros and would yield all five, so check succeeded() first.
std::vector<TrustReply::Entry> TrustReply::improvableEntries() const
{
    static constexpr std::array<const char*, 5> kRows { "reply", "certify", "read", "complete", "photo" };
    std::vector<Entry> entries;
    for (const char* name : kRows) {
        for (const auto& entry : trustAry) {
            if (entry.name == name && entry.value < 100)
                entries.push_back(entry);
        }
    }
    return entries;
}

TrustReply TrustReply::read(const kit::Value& reply)
{
    // Where each partial score stands under `data`, in axis order.
    static constexpr std::array<const char*, 7> kGroups { "msg", "account", "msg", "profile", "msg", "profile",
        "profile" };
    TrustReply result;
    result.retcode = getIntValueForKey(reply, "retcode", 0);
    const auto& data = profileMember(reply, "data");
    result.score = numberOf(data, "score");
    result.beat = numberOf(data, "beat");
    // kGroups and kAxisNames are matched by index and must change together: axis 3 reads
    // data.profile.certify. The axis "score" comes from data.account, apart from the overall
    // data.score.
    for (size_t axis = 0; axis < kAxisNames.size(); ++axis)
        result.trustAry.push_back({ kAxisNames[axis], numberOf(profileMember(data, kGroups[axis]), kAxisNames[axis]) });
    return result;
}

// Entrances not listed give 0.
uint32_t ProfileRequests::profileSrc(uint32_t comeFrom)
{
    switch (comeFrom) {
    case 10: return 4;
    case 2: return 2;
    case 0: return 1;
    case 1: return 3;
    }
    return 0;
}

ProfileRequest ProfileRequests::getUserInfo(const ProfileRequester& requester, uint32_t queriedUid, uint32_t comeFrom,
    const std::string& posid)
{
    // A visitor has uid 0 and must not count as the owner of a profile, even when the queried uid
    // is 0 as well.
    bool self = requester.uid != 0 && requester.uid == queriedUid;
    // `popup` and `ifself` are always opposite: 0 and 1 for the member's own profile, 1 and 0 for
    // another's.
    std::string parameters = formatParameters("q_uid=%d&userinfotypes=", queriedUid) + kUserInfoTypes
        + formatParameters("&token=%@&uid=%d&src=%d&clientid=11&popup=%d&ifself=%d", requester.token, requester.uid,
            profileSrc(comeFrom), self ? 0 : 1, self ? 1 : 0);
    if (!posid.empty())
        parameters += formatParameters("&posid=%@", posid);
    return { ServiceHosts::apiUrl("/uic/infoquery.php"), std::move(parameters), CATALOG_PROFILE };
}

// `uid` is the member shown; the asker appears only through the coordinates. `locationed` is not
// looked at here, so the caller decides whether there is a position to send.
ProfileRequest ProfileRequests::getUserDistance(const ProfileRequester& requester, uint32_t memberUid)
{
    return { ServiceHosts::api2Url("/geo/distance.php"),
        formatParameters("uid=%d&loc={\"lng\":%f,\"lat\":%f}", memberUid, requester.longitude, requester.latitude),
        CATALOG_DISTANCE };
}

ProfileRequest ProfileRequests::getRecommendUsers(const ProfileRequester& requester)
{
    // Client and channel come from the requester here, not from a fixed 11.
    return { ServiceHosts::api2Url("/geo/MemberRecommendation.php"),
        formatParameters("uid=%d&clientid=%d&channelid=%d&ver=%@&infos=[2,7,6,221]&location=1&count=9&token=%@",
            requester.uid, requester.clientID, requester.channelID, requester.appVer, requester.token),
        CATALOG_RECOMMEND };
}

ProfileRequest ProfileRequests::getSendMailPermissions(const ProfileRequester& requester, uint32_t to, uint32_t src)
{
    // The format names `lang` twice, so appLang is passed twice to keep the arguments in step.
    return { ServiceHosts::apiUrl("/msg/send.php"),
        formatParameters("from=%d&to=%d&token=%@&clientid=11&lang=%@&src=%d&lang=%@", requester.uid, to,
            requester.token, requester.appLang, src, requester.appLang),
        CATALOG_MAIL_PERMISSION };
}

ProfileRequest ProfileRequests::addToFocusList(const ProfileRequester& requester, uint32_t member)
{
    return { ServiceHosts::apiUrl("/app.php"),
        formatParameters("action=attention&uid=%d&token=%@&fun=add&add_uid=%d", requester.uid, requester.token, member),
        CATALOG_FOLLOW };
}

ProfileRequest ProfileRequests::cancelFromFocusList(const ProfileRequester& requester, uint32_t member)
{
    // The member goes under friend_uid here, but under add_uid when following.
    return { ServiceHosts::apiUrl("/app.php"),
        formatParameters("action=attention&uid=%d&token=%@&fun=del&friend_uid=%d", requester.uid, requester.token,
            member),
        CATALOG_UNFOLLOW };
}

ProfileRequest ProfileRequests::addReminderForSignin(const ProfileRequester& requester, uint32_t member)
{
    return { ServiceHosts::apiUrl("/app.php"),
        formatParameters("action=onlinetellme&fun=addonline&uid=%d&token=%@&touid=%d", requester.uid, requester.token,
            member),
        CATALOG_REMIND };
}

ProfileRequest ProfileRequests::cancelReminderForSignin(const ProfileRequester& requester, uint32_t member)
{
    // The member goes under discarduid here, but under touid when the reminder is added.
    return { ServiceHosts::apiUrl("/app.php"),
        formatParameters("action=onlinetellme&fun=discardonline&uid=%d&token=%@&discarduid=%d", requester.uid,
            requester.token, member),
        CATALOG_UNREMIND };
}

ProfileRequest ProfileRequests::getTrust(const ProfileRequester& requester, uint32_t toid)
{
    return { ServiceHosts::apiUrl("/mobile/get_kaopu.php"),
        formatParameters("uid=%d&token=%@&toid=%d", requester.uid, requester.token, toid), CATALOG_TRUST };
}

// Only the lower code of a pair answers true. Lists of codes should name just that one, since
// naming 101 beside 100 would write 101 twice.
bool ProfileRequests::isRangeType(std::string_view code)
{
    for (std::string_view pair : { "100", "102", "136", "185", "127", "129" }) {
        if (pair == code)
            return true;
    }
    return false;
}

// Expects a numeric code: "127" gives "128".
std::string ProfileRequests::pairCode(std::string_view code)
{
    return std::to_string(kit::intValueOfText(code) + 1);
}

// With 100 as "12", 101 as "5" and 117 as "0", the codes 100 and 117 give {"100":"12","101":"5"}.
// When nothing qualifies the result is {}.
std::string ProfileRequests::userInfoText(const std::vector<std::string>& codes, const kit::Value& workingCopy)
{
    std::string entries;
    auto add = [&entries](const std::string& code, const std::string& value) {
        if (!entries.empty())
            entries += ",";
        entries += userInfoEntry(code, value);
    };
    for (const auto& code : codes) {
        const kit::Value* value = kit::findValue(workingCopy, code);
        // Skipping a lower code skips its pair too. An empty text is not skipped and is sent as
        // "".
        if (!value || !value->is_string() || value->get<std::string>() == "0")
            continue;
        add(code, value->get<std::string>());
        if (isRangeType(code))
            add(pairCode(code), workingCopyText(workingCopy, pairCode(code)));
    }
    return "{" + entries + "}";
}

// Unlike userInfoText this drops nothing, so an empty note or "0" is sent as well.
std::string ProfileRequests::noteUserInfoText(const std::string& note)
{
    return "{" + userInfoEntry("231", note) + "}";
}

ProfileRequest ProfileRequests::updateUserInfo(const ProfileRequester& requester, const std::string& userinfo)
{
    // Being a dictionary, this makes action() send a POST. `userinfo` must already be JSON text,
    // as userInfoText or noteUserInfoText returns it.
    kit::Value fields = { { "uid", std::to_string(requester.uid) }, { "userinfo", userinfo },
        { "token", requester.token }, { "clientid", "11" } };
    return { ServiceHosts::apiUrl("/uic/infoupdate.php"), {}, CATALOG_UPDATE_USER_INFO, std::move(fields) };
}

// The code 127 with 127 as "25" and 128 as "30" gives nemin_age=25&nemax_age=30.
std::string ProfileRequests::matchConditionText(const std::vector<std::string>& codes, const kit::Value& workingCopy)
{
    std::string pairs;
    auto add = [&pairs, &workingCopy](const std::string& code) {
        const char* name = matchParameterName(code);
        if (!name)
            return;
        // Tested after the name lookup, so an unknown code leaves no stray separator.
        if (!pairs.empty())
            pairs += "&";
        pairs += formatParameters("%@=%@", std::string(name), workingCopyText(workingCopy, code));
    };
    for (const auto& code : codes) {
        add(code);
        if (isRangeType(code))
            add(pairCode(code));
    }
    return pairs;
}

ProfileRequest ProfileRequests::updateMatch(const ProfileRequester& requester, const std::vector<std::string>& codes,
    const kit::Value& workingCopy)
{
    return { ServiceHosts::apiUrl("/reg/register_match.php"),
        formatParameters("uid=%d&token=%@&from=%d&", requester.uid, requester.token, 11)
            + matchConditionText(codes, workingCopy),
        CATALOG_UPDATE_MATCH };
}

// Holds address, parameters and catalog only; the picture is not part of it.
ProfileRequest ProfileRequests::uploadOwnAvatar(const ProfileRequester& requester)
{
    return { ServiceHosts::apiUrl("/photo/http_upload.php"),
        formatParameters("uid=%d&type=avatar&token=%@", requester.uid, requester.token), CATALOG_UPLOAD_OWN_AVATAR };
}

} // namespace zelmora
