/*
 * Turns the replies about encountered and nearby members into UserInfo lists and builds the
 * requests of those pages. Both readers collect the member objects under "node", order them while
 * they are still raw values, and only then convert them, so the comparisons work on the server's
 * fields. A shared step fills the fields common to both kinds, and each kind adds its own. The
 * request builders only put together address, parameters and catalog number; sending is left to
 * the caller.
 */
#include "Fate/IntimateRequests.h"

#include "Connect/ParameterText.h"
#include "Connect/ServiceHosts.h"
#include "Extends/NSDictionary+Additions.h"
#include "Extends/NSDictionary+dicCompare.h"
#include "Extends/NSDictionary+intimateCompare.h"
#include "Modal/ClientId.h"
#include "Modal/UserInfo.h"

#include "kit/foundation/DateFormatter.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/Value.h"

#include <algorithm>

namespace zelmora {

namespace {

using Node = std::pair<std::string, const kit::Value*>;

// Pairs each key under "node" with a pointer to its object, skipping entries that are not objects.
// The pointers lead into the reply, so the list must not outlive it. A reply of another shape
// gives an empty list.
std::vector<Node> membersOf(const kit::Value& reply)
{
    std::vector<Node> nodes;
    // A reply that is no object yields end() here, so the next line handles it together with a
    // missing "node".
    auto node = reply.is_object() ? reply.find("node") : reply.end();
    if (node == reply.end() || !node->is_object())
        return nodes;
    for (const auto& [key, value] : node->items()) {
        if (value.is_object())
            nodes.emplace_back(key, &value);
    }
    return nodes;
}

// Calls set only when the key is there and its value reads as an integer; otherwise the member
// keeps its default.
template<typename Set>
void setInteger(const kit::Value& member, const char* key, Set set)
{
    auto found = member.find(key);
    if (found == member.end())
        return;
    if (auto number = kit::intValue(*found))
        set(*number);
}

std::shared_ptr<UserInfo> commonMember(const Node& node)
{
    const auto& item = *node.second;
    auto member = std::make_shared<UserInfo>();
    // The uid is not among the fields of the item; it is the key the item stands under, so "1042"
    // becomes uid 1042.
    member->uid = uint32_t(kit::intValueOfText(node.first));
    member->nickName = getStringValueForKey(item, "3", "");
    member->location = getWholeStringValueForKey(item, "100", "");
    member->subLocation = getWholeStringValueForKey(item, "101", "");
    member->degree = getWholeStringValueForKey(item, "104", "");
    member->marriage = getWholeStringValueForKey(item, "105", "");
    member->salary = getWholeStringValueForKey(item, "114", "");
    member->avatarURL = getWholeStringValueForKey(item, "221", "");
    if (auto service = item.find("service"); service != item.end())
        member->arrayService = *service;
    // Negative numbers are raised to 0 before the conversion to unsigned, where -1 would become
    // 4294967295.
    setInteger(item, "112", [&](int height) { member->height = uint32_t(std::max(0, height)); });
    setInteger(item, "6", [&](int age) { member->age = uint32_t(std::max(0, age)); });
    return member;
}

std::shared_ptr<UserInfo> encounteredMember(const Node& node)
{
    const auto& item = *node.second;
    auto member = commonMember(node);
    member->currentCoordinate2D = { getFloatValueValueForKey(item, "lat", 0),
        getFloatValueValueForKey(item, "lng", 0) };
    member->userStreet = getStringValueForKey(item, "street", "");
    // The count travels as text in extData, which stays at its default when the reply has no such
    // number.
    setInteger(item, "intimate", [&](int count) { member->extData = std::to_string(count); });
    // A missing or unreadable time gives an empty lastLogin instead of a formatted date.
    auto ts = item.find("ts");
    auto seconds = ts == item.end() ? std::nullopt : kit::doubleValue(*ts);
    member->lastLogin =
        seconds ? kit::DateFormatter(kit::localized("intimate_time_format")).stringFromDate(kit::Date(*seconds)) : "";
    return member;
}

std::shared_ptr<UserInfo> nearMember(const Node& node)
{
    const auto& item = *node.second;
    auto member = commonMember(node);
    member->sex = getWholeStringValueForKey(item, "2", "");
    if (auto dis = item.find("dis"); dis != item.end()) {
        if (auto distance = kit::floatValue(*dis))
            member->distance = *distance;
    }
    member->direction = getWholeStringValueForKey(item, "dir", "");
    return member;
}

} // namespace

// Sorts upwards and then walks backwards, so the highest by intimateCompare comes first. Members
// that compare equal also end up reversed: a < b = c is sorted as a, b, c and returned as c, b, a.
IntimateReply IntimateReply::read(const kit::Value& reply)
{
    // The number is taken from the reply and not counted, so it can differ from the size of the
    // member list.
    IntimateReply read { getIntValueForKey(reply, "code", 0), getIntValueForKey(reply, "num", 0), {} };
    auto nodes = membersOf(reply);
    std::stable_sort(nodes.begin(), nodes.end(), [](const Node& a, const Node& b) {
        return intimateCompare(*a.second, *b.second) == ComparisonResult::OrderedAscending;
    });
    for (auto node = nodes.rbegin(); node != nodes.rend(); ++node)
        read.members.push_back(encounteredMember(*node));
    return read;
}

// Sorts upwards by dicCompare when byDistance is set, with equal members kept in their order;
// otherwise the order in which membersOf walked the reply stands.
NearReply NearReply::read(const kit::Value& reply, bool byDistance)
{
    NearReply read { getIntValueForKey(reply, "code", 0), getIntValueForKey(reply, "num", 0), {} };
    auto nodes = membersOf(reply);
    if (byDistance) {
        std::stable_sort(nodes.begin(), nodes.end(), [](const Node& a, const Node& b) {
            return dicCompare(*a.second, *b.second) == ComparisonResult::OrderedAscending;
        });
    }
    for (const auto& node : nodes)
        read.members.push_back(nearMember(node));
    return read;
}

// Only text counts: "2" gives 0.5 and "1" gives 1.0, while any other text, or a value that is not
// a string, such as the number 2, gives 2.0.
double IntimateRequests::maxDisFor(const kit::Value& alertdis)
{
    const std::string setting = alertdis.is_string() ? alertdis.get<std::string>() : "";
    if (setting == "2")
        return 0.5;
    return setting == "1" ? 1.0 : 2.0;
}

// Longitude comes first, in the text as in the arguments; 121.5 and 31.25 give
// {"lng":121.500000,"lat":31.250000}.
std::string IntimateRequests::locText(double longitude, double latitude)
{
    return kit::format(R"({"lng":%f,"lat":%f})", longitude, latitude);
}

// Numbers the uids from 0, with a comma before each but the first: "15" and "27" give
// {0:'15',1:'27'}. An empty list gives {}.
std::string IntimateRequests::recipientList(const std::vector<std::string>& uids)
{
    std::string list = "{";
    for (size_t index = 0; index < uids.size(); ++index)
        list += kit::format(index ? ",%d:'%@'" : "%d:'%@'", int(index), uids[index]);
    return list + "}";
}

FateRequest IntimateRequests::intimateMembers(const FateRequester& requester, double maxDis)
{
    // One decimal is enough for the values maxDisFor returns: 0.5, 1.0 and 2.0.
    return { ServiceHosts::api2Url("/geo/notifynew.php"),
        formatParameters("uid=%d&maxDis=%.1f&token=%@", requester.uid, maxDis, requester.token), CATALOG_INTIMATE };
}

FateRequest IntimateRequests::groupMail(const FateRequester& requester, const std::vector<std::string>& uids)
{
    return { ServiceHosts::apiUrl("/msg/dosend_more.php"),
        formatParameters("from=%d&to=%@&token=%@&clientid=%d&src=2", requester.uid, recipientList(uids),
            requester.token, kClientId),
        CATALOG_GROUP_MAIL };
}

FateRequest IntimateRequests::nearSearch(const FateRequester& requester, int page, const std::string& loc)
{
    return { ServiceHosts::api2Url("/geo/geoSearchDefaultCondition.php"),
        formatParameters("uid=%d&token=%@&p=%d&loc=%@", requester.uid, requester.token, page, loc),
        CATALOG_NEAR_SEARCH };
}

// Here the caller chooses src, whereas groupMail fixes it at 2.
FateRequest IntimateRequests::mailPermission(const FateRequester& requester, uint32_t to, uint32_t src)
{
    return { ServiceHosts::apiUrl("/msg/send.php"),
        formatParameters("from=%d&to=%d&token=%@&clientid=%d&lang=%@&src=%d&lang=%@", requester.uid, to,
            requester.token, kClientId, requester.appLang, src, requester.appLang),
        CATALOG_MAIL_PERMISSION };
}

} // namespace zelmora
