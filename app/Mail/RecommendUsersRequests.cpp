/*
 * Asks the service for recommended members and turns its answer into UserInfo objects. A snapshot
 * of the account and device feeds the query; the reply then goes through
 * RecommendUsersReply::read, which hands each object entry to memberOf. The date is passed in, so
 * the age sum uses one day for the whole reply.
 */
#include "Mail/RecommendUsersRequests.h"

#include "Common/ShareData.h"
#include "Connect/ParameterText.h"
#include "Connect/ServiceHosts.h"
#include "Extends/NSDictionary+Additions.h"
#include "Modal/DeviceInfo.h"
#include "Modal/UserInfo.h"

namespace zelmora {

RecommendUsersRequester RecommendUsersRequester::current()
{
    const auto& share = ShareData::sharedInstance();
    const auto& device = *share.deviceInfo();
    return { share.currentUid(), device.token, device.clientID, device.channelID, device.appVer };
}

MailRequest RecommendUsersRequests::recommendUsers(const RecommendUsersRequester& r, uint32_t come_from)
{
    int location = come_from == COMPOSE_ENTRANCE ? 3 : 2;
    return { ServiceHosts::shared().apiHost2 + "/geo/MemberRecommendation.php", "GET",
        formatParameters("uid=%d&clientid=%d&channelid=%d&ver=%@&infos=[2,3,5,6,104,105,100,101,221,232]"
                         "&location=%d&count=6&token=%@",
            r.uid, r.clientID, r.channelID, r.appVer, location, r.token),
        CATALOG_RECOMMEND };
}

namespace {

std::shared_ptr<UserInfo> memberOf(const kit::Value& entry, int year, const std::string& today)
{
    auto member = std::make_shared<UserInfo>();
    // The clamp comes before the cast: a negative uid would otherwise wrap to a huge unsigned
    // number.
    member->uid = uint32_t(std::max(0, getIntValueForKey(entry, "uid", 0)));
    member->trackInfoForServer = getWholeStringValueForKey(entry, "posid", "");
    member->hasSendFate = ShareData::sharedInstance().isFateUsers(member->uid);
    auto info = getDictionaryValueForKey(entry, "info", kit::Value::object());
    int birthYear = getIntValueForKey(info, "6", 0);
    member->birthday = getWholeStringValueForKey(info, "5", "");
    member->birthday_year = birthYear > 0 ? std::to_string(birthYear) : "";
    // Born 1990 with birthday "0310": in 2024 on "0309" the age is 2024 - 1990 - 1 = 33, and on
    // "0310" it is 34. The text comparison follows the calendar only while both sides are
    // zero-padded; an empty birthday takes nothing off.
    if (birthYear > 0)
        member->age = uint32_t(std::max(0, year - birthYear - (today < member->birthday ? 1 : 0)));
    member->location = getWholeStringValueForKey(info, "100", "");
    member->subLocation = getWholeStringValueForKey(info, "101", "");
    member->degree = getWholeStringValueForKey(info, "104", "");
    member->sex = getWholeStringValueForKey(info, "2", "");
    member->avatarURL = getWholeStringValueForKey(info, "221", "");
    if (const auto* services = kit::findValue(info, "232"))
        member->arrayService = *services;
    return member;
}

} // namespace

RecommendUsersReply RecommendUsersReply::read(const kit::Value& reply, int year, const std::string& today)
{
    RecommendUsersReply result { getIntValueForKey(reply, "retcode", 0), {} };
    // A refusal keeps its retcode and has no members, which lets the caller tell it from an empty
    // recommendation.
    if (result.retcode != 1)
        return result;
    for (const auto& entry : getArrayValueForKey(reply, "data", kit::Value::array())) {
        if (entry.is_object())
            result.members.push_back(memberOf(entry, year, today));
    }
    return result;
}

} // namespace zelmora
