/*
 * Builds the request for one ranking page and reads the reply into a CharmReply. One helper reads
 * both standings, the asking member's and the viewed member's, and another turns each listed entry
 * into a UserInfo. Nothing is kept between calls, so counting pages and judging retcode are left
 * to the caller.
 */
#include "Fate/CharmRequests.h"

#include "Connect/ParameterText.h"
#include "Connect/ServiceHosts.h"
#include "Extends/NSDictionary+Additions.h"
#include "Modal/UserInfo.h"

#include "kit/foundation/Value.h"

#include <algorithm>

namespace zelmora {

namespace {

constexpr const char* kPath = "/app.php";

std::optional<CharmStanding> standing(const kit::Value& reply, const char* rankKey, const char* charmKey)
{
    // No value means the reply gave no rank at all, while -1 means unranked; a rank of -5 also
    // becomes -1.
    if (!reply.is_object() || !reply.contains(rankKey))
        return std::nullopt;
    return CharmStanding { std::max(-1, getIntValueForKey(reply, rankKey, -1)),
        getWholeStringValueForKey(reply, charmKey, "0") };
}

std::shared_ptr<UserInfo> rankedMember(const kit::Value& item)
{
    auto member = std::make_shared<UserInfo>();
    member->avatarURL = getWholeStringValueForKey(item, "221", "0");
    member->sex = getWholeStringValueForKey(item, "2", "0");
    member->nickName = getStringValueForKey(item, "3", "0");
    member->uid = uint32_t(getIntValueForKey(item, "uid", 0));
    member->charmValue = getWholeStringValueForKey(item, "charm", "");
    return member;
}

} // namespace

CharmReply CharmReply::read(const kit::Value& reply)
{
    CharmReply read;
    read.retcode = getIntValueForKey(reply, "retcode", 0);
    // When the key is missing, more pages are taken to follow.
    read.dataFinished = getIntValueForKey(reply, "datafinish", 0) != 0;
    read.own = standing(reply, "rank", "selfcharm");
    read.viewed = standing(reply, "qrank", "qcharm");
    for (const auto& item : getArrayValueForKey(reply, "data", kit::Value::array())) {
        // Entries that are not objects are dropped, so a page can yield fewer members than the
        // service listed.
        if (item.is_object())
            read.members.push_back(rankedMember(item));
    }
    return read;
}

FateRequest CharmRequests::charmRanking(const FateRequester& requester, const CharmQuery& query)
{
    return { ServiceHosts::shared().apiHost + kPath,
        formatParameters("action=giftsystem&fun=charmbang&uid=%d&token=%@&page=%d&pagenum=%d"
                         "&type=%d&sex=%@&work_location=%@&q_uid=%d",
            requester.uid, requester.token, query.page, kPageSize, query.timeType, query.sexType == 0 ? "m" : "f",
            query.countryKey, query.scanUid),
        CATALOG_RANKING };
}

} // namespace zelmora
