/*
 * Turns a requester and a cursor into the request for a page of cards, and the reply into members
 * ready for display. The uid alone picks the signed-in or the visitor endpoint, and each has its
 * own parameter text, with or without a location. Reading gives absent fields a default, and the
 * greeted flag comes from the caller's callback, not from the reply.
 */
#include "Fate/MatchRequests.h"

#include "Common/ShareData.h"
#include "Connect/ParameterText.h"
#include "Connect/ServiceHosts.h"
#include "Extends/NSDictionary+Additions.h"
#include "Modal/UserInfo.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Text.h"
#include "kit/foundation/Value.h"

namespace zelmora {

namespace {

std::string locText(const MatchRequester& requester)
{
    // Longitude goes first: 116.5 and 39.25 give {"lng":116.500000,"lat":39.250000}.
    return kit::format("{\"lng\":%f,\"lat\":%f}", requester.longitude, requester.latitude);
}

std::string memberParameters(const MatchRequester& requester, uint32_t cursor)
{
    if (requester.locationed) {
        // Arguments match the placeholders by position. The offset repeats PAGE_SIZE as a literal,
        // here and in the three texts below, so they have to change together.
        return formatParameters("uid=%d&cursor=%d&offset=30&flag=yjzq&loc=%@&token=%@&userinfotypes=%@&changearray=1",
            requester.uid, cursor, locText(requester), requester.token, MatchRequests::USER_INFO_TYPES);
    }
    return formatParameters("uid=%d&cursor=%d&offset=30&flag=yjzq&token=%@&userinfotypes=%@&changearray=1",
        requester.uid, cursor, requester.token, MatchRequests::USER_INFO_TYPES);
}

std::string visitorParameters(const MatchRequester& requester, uint32_t cursor)
{
    if (requester.locationed) {
        return formatParameters("cursor=%d&offset=30&loc=%@&deviceid=%@&userinfotypes=%@&changearray=1", cursor,
            locText(requester), requester.deviceId, MatchRequests::USER_INFO_TYPES);
    }
    return formatParameters("cursor=%d&offset=30&deviceid=%@&userinfotypes=%@&changearray=1", cursor,
        requester.deviceId, MatchRequests::USER_INFO_TYPES);
}

std::shared_ptr<UserInfo> cardMember(const kit::Value& node, const std::function<bool(uint32_t)>& isGreeted)
{
    auto member = std::make_shared<UserInfo>();
    member->uid = uint32_t(getIntValueForKey(node, "uid", 0));
    member->nickName = getStringValueForKey(node, "3", "");
    member->distance = getFloatValueValueForKey(node, "dis", 0);
    member->shortNote = kit::text::trim(getStringValueForKey(node, "126", ""));
    member->extData = getWholeStringValueForKey(node, "300", "");
    member->status = uint32_t(getIntValueForKey(node, "206", 0));
    // An empty callback leaves the member ungreeted instead of being called.
    member->hasSendFate = isGreeted && isGreeted(member->uid);
    return member;
}

} // namespace

MatchRequester MatchRequester::current()
{
    const auto& share = ShareData::sharedInstance();
    const auto& device = *share.deviceInfo();
    // Filled by position: longitude and latitude are both doubles, so swapping them would still
    // compile.
    return { share.currentUid(), device.token, share.deviceID(), device.locationed, device.longitude, device.latitude };
}

MatchReply MatchReply::read(const kit::Value& reply, const std::function<bool(uint32_t)>& isGreeted)
{
    MatchReply read;
    // A missing code also reads as 0, so the code alone does not prove a usable page; hasCards
    // asks for a size and members too.
    read.code = getIntValueForKey(reply, "code", 0);
    read.size = getIntValueForKey(reply, "size", 0);
    read.cursor = uint32_t(getIntValueForKey(reply, "cursor", 0));
    for (const auto& node : getArrayValueForKey(reply, "node", kit::Value::array())) {
        // Entries that are not objects are skipped, so members can be shorter than the node array.
        if (node.is_object())
            read.members.push_back(cardMember(node, isGreeted));
    }
    return read;
}

FateRequest MatchRequests::loadMatchUsers(const MatchRequester& requester, uint32_t cursor)
{
    if (requester.uid != 0)
        return { ServiceHosts::api2Url("/geo/fast_getid_cached.php"), memberParameters(requester, cursor),
            CATALOG_MATCH_USERS };
    return { ServiceHosts::api2Url("/geo/fast_getid_search.php"), visitorParameters(requester, cursor),
        CATALOG_MATCH_USERS };
}

std::string MatchRequests::getLargeFrom(const std::string& url)
{
    const auto dot = url.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return url;
    const auto iphone = url.rfind("_iphone", dot);
    // Cuts just before the size letter: "a/12s.jpg" and "a/12s_iphone.jpg" both become
    // "a/12d.jpg", so "_iphone" goes as well. The tests against 0 keep the subtraction from
    // wrapping around.
    const size_t first = iphone != std::string::npos && iphone > 0 ? iphone - 1 : dot - 1;
    return url.substr(0, first) + "d" + url.substr(dot);
}

} // namespace zelmora
