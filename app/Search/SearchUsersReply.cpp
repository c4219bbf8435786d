/*
 * Turns the reply of a condition search into UserInfo objects and places them in a list. read()
 * settles failure and the empty page first, then builds the members through memberFrom().
 * addMembers() depends on neither, so a caller that builds its members another way can use it for
 * the placing alone.
 */
#include "Search/SearchUsersReply.h"

#include "Extends/NSDictionary+Additions.h"
#include "Modal/UserInfo.h"

#include "kit/foundation/Value.h"

namespace zelmora {

SearchUsersReply SearchUsersReply::read(const kit::Value& reply, const char* codeKey)
{
    SearchUsersReply result;
    // A reply without the code key reads as -1 and so counts as failed, not as an empty page.
    result.code = getIntValueForKey(reply, codeKey, -1);
    result.num = getIntValueForKey(reply, "num", 0);
    if (result.code < 0 || result.num == 0)
        return result;
    auto node = getArrayValueForKey(reply, "node", kit::Value::array());
    for (const auto& element : node) {
        // Elements that are not objects are skipped, so members can hold fewer than num.
        if (element.is_object())
            result.members.push_back(memberFrom(element));
    }
    return result;
}

std::shared_ptr<UserInfo> SearchUsersReply::memberFrom(const kit::Value& node)
{
    auto member = std::make_shared<UserInfo>();
    member->uid = uint32_t(getIntValueForKey(node, "uid", 0));
    member->nickName = getStringValueForKey(node, "3", "");
    member->sex = getWholeStringValueForKey(node, "2", "");
    member->age = uint32_t(getIntValueForKey(node, "6", 18));
    member->degree = getWholeStringValueForKey(node, "104", "");
    member->salary = getWholeStringValueForKey(node, "114", "");
    member->height = uint32_t(getIntValueForKey(node, "112", 160));
    member->avatarURL = getWholeStringValueForKey(node, "221", "");
    member->location = getWholeStringValueForKey(node, "100", "");
    member->subLocation = getWholeStringValueForKey(node, "101", "");
    member->marriage = getWholeStringValueForKey(node, "105", "");
    // Without a usable `dis` the member keeps the distance UserInfo starts with, rather than being
    // set to 0.
    const kit::Value* distance = kit::findValue(node, "dis");
    if (distance && (distance->is_number() || distance->is_string()))
        member->distance = getFloatValueValueForKey(node, "dis", 0);
    member->direction = getWholeStringValueForKey(node, "dir", "");
    if (const kit::Value* services = kit::findValue(node, "service"); services && services->is_array())
        member->arrayService = *services;
    return member;
}

// Each holder of the service goes in at index 0: [X] plus A (999), B, C (999) becomes [C, A, X,
// B]. `found` must be a different vector from `entries`, since inserting would invalidate the
// loop's iterators.
void SearchUsersReply::addMembers(std::vector<std::shared_ptr<UserInfo>>& entries,
    const std::vector<std::shared_ptr<UserInfo>>& found)
{
    for (const auto& member : found) {
        if (member->hasService(kVipService))
            entries.insert(entries.begin(), member);
        else
            entries.push_back(member);
    }
}

} // namespace zelmora
