/*
 * Builds the request for the day's matches and turns its reply into members. The profile fields
 * arrive under numeric codes used as text keys, and members() is where these codes are mapped to
 * UserInfo. Missing or malformed parts give defaults or an empty list instead of an error.
 */
#include "Search/TodayMatchRequests.h"

#include "Connect/ParameterText.h"
#include "Connect/ServiceHosts.h"
#include "Extends/NSDictionary+Additions.h"
#include "Modal/UserInfo.h"

#include <algorithm>

namespace zelmora {

SearchRequest TodayMatchRequests::todayMatches(uint32_t uid, const std::string& token)
{
    SearchRequest request;
    request.url = ServiceHosts::shared().apiHost + "/match/match_today.php";
    request.httpMethod = "GET";
    request.parameters = formatParameters("uid=%d&token=%@&num=%d", uid, token, kCount);
    request.catalog = CATALOG_TODAY;
    return request;
}

std::vector<std::shared_ptr<UserInfo>> TodayMatchRequests::members(const kit::Value& reply)
{
    std::vector<std::shared_ptr<UserInfo>> members;
    const kit::Value* users = kit::findValue(reply, "userinfo");
    if (!users || !users->is_object())
        return members;
    for (auto entry = users->begin(); entry != users->end(); ++entry) {
        // An entry that is no object still yields a member, with the uid from its key and the
        // defaults for the rest.
        const kit::Value fields = entry.value().is_object() ? entry.value() : kit::Value::object();
        auto member = std::make_shared<UserInfo>();
        // Clamping comes before the unsigned cast, since -5 would otherwise wrap to 4294967291;
        // here it becomes 0.
        member->uid = uint32_t(std::max(kit::longLongValueOfText(entry.key()), 0LL));
        member->nickName = getStringValueForKey(fields, "3", "");
        member->sex = getWholeStringValueForKey(fields, "2", "");
        // The default of 18 covers a missing age, while a negative one is clamped to 0.
        member->age = uint32_t(std::max(getIntValueForKey(fields, "6", 18), 0));
        member->degree = getWholeStringValueForKey(fields, "104", "");
        member->salary = getWholeStringValueForKey(fields, "114", "");
        member->height = uint32_t(std::max(getIntValueForKey(fields, "112", 0), 0));
        member->avatarURL = getWholeStringValueForKey(fields, "221", "");
        member->location = getWholeStringValueForKey(fields, "100", "");
        member->subLocation = getWholeStringValueForKey(fields, "101", "");
        member->marriage = getWholeStringValueForKey(fields, "105", "");
        members.push_back(std::move(member));
    }
    return members;
}

} // namespace zelmora
