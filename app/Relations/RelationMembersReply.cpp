/*
 * Turns the replies of three list requests into UserInfo objects. Each reader first takes the
 * result code and the total, then walks the member container, skips entries that are not objects
 * and fills the numbered profile fields through one shared helper. The readers leave the rows on
 * screen alone: merging a page into them is a separate step, addMembers().
 */
#include "Relations/RelationMembersReply.h"

#include "Common/ShareData.h"
#include "Extends/NSDictionary+Additions.h"
#include "Modal/UserInfo.h"

#include "kit/foundation/Value.h"

#include <algorithm>

namespace zelmora {

namespace {

constexpr int32_t kTopService = 999;

// "dis" counts only when it reads as a number.
void readDistance(UserInfo& member, const kit::Value& item)
{
    // A missing or non-numeric distance leaves the field as UserInfo set it, so an unknown
    // distance is not recorded as 0.
    if (const kit::Value* distance = kit::findValue(item, "dis"); distance && kit::floatValue(*distance))
        member.distance = *kit::floatValue(*distance);
}

void readCommon(UserInfo& member, const kit::Value& item)
{
    member.nickName = getStringValueForKey(item, "3", "");
    member.sex = getWholeStringValueForKey(item, "2", "");
    // Clamped before the cast: -1 turned straight into uint32_t would be 4294967295, while here it
    // gives age 0. The height below is treated alike.
    member.age = uint32_t(std::max(getIntValueForKey(item, "21", 0), 0));
    member.degree = getWholeStringValueForKey(item, "104", "");
    member.salary = getWholeStringValueForKey(item, "114", "");
    member.height = uint32_t(std::max(getIntValueForKey(item, "112", 0), 0));
    member.avatarURL = getWholeStringValueForKey(item, "221", "");
    member.location = getWholeStringValueForKey(item, "100", "");
    member.subLocation = getWholeStringValueForKey(item, "101", "");
    member.marriage = getWholeStringValueForKey(item, "105", "");
    readDistance(member, item);
}

std::shared_ptr<UserInfo> relatedMember(uint32_t uid, const kit::Value& item, const kit::Value& services)
{
    auto member = std::make_shared<UserInfo>();
    member->uid = uid;
    member->hasSendFate = ShareData::sharedInstance().isFateUsers(uid);
    readCommon(*member, item);
    member->isFriend = true;
    member->direction = getWholeStringValueForKey(item, "dir", "");
    // The blacklist passes on whatever stands under "service", or a null value when the key is
    // missing. Anything but an array becomes an empty array here.
    member->arrayService = services.is_array() ? services : kit::Value::array();
    return member;
}

// The key "1001" gives uid 1001; a negative number gives 0 instead of wrapping round to a huge
// uid.
uint32_t uidOfKey(const std::string& key)
{
    return uint32_t(std::max(kit::intValueOfText(key), 0));
}

RelationMembersReply head(const kit::Value& reply, const char* countKey)
{
    RelationMembersReply result;
    result.retcode = getIntValueForKey(reply, "retcode", 0);
    result.count = getIntValueForKey(reply, countKey, 0);
    return result;
}

} // namespace

RelationMembersReply RelationMembersReply::focus(const kit::Value& reply)
{
    auto result = head(reply, "countnum");
    for (const auto& item : getArrayValueForKey(reply, "user_info", kit::Value::array())) {
        if (!item.is_object())
            continue;
        auto uid = uint32_t(std::max(getIntValueForKey(item, "1", 0), 0));
        result.members.push_back(relatedMember(uid, item, getArrayValueForKey(item, "service", kit::Value::array())));
    }
    return result;
}

RelationMembersReply RelationMembersReply::blacklist(const kit::Value& reply)
{
    auto result = head(reply, "countnum");
    // Held in a local because the loop walks references into it; a temporary chained into the loop
    // head could be gone before the first step.
    auto members = getDictionaryValueForKey(reply, "user_info", kit::Value::object());
    for (const auto& [key, item] : members.items()) {
        if (!item.is_object())
            continue;
        const kit::Value* services = kit::findValue(item, "service");
        result.members.push_back(relatedMember(uidOfKey(key), item, services ? *services : kit::Value()));
    }
    return result;
}

RelationMembersReply RelationMembersReply::reminders(const kit::Value& reply)
{
    auto result = head(reply, "num");
    auto members = getDictionaryValueForKey(reply, "uids", kit::Value::object());
    for (const auto& [key, item] : members.items()) {
        if (!item.is_object())
            continue;
        auto member = std::make_shared<UserInfo>();
        member->uid = uidOfKey(key);
        readCommon(*member, item);
        member->isInMyReminderForSignin = true;
        result.members.push_back(std::move(member));
    }
    return result;
}

void RelationMembersReply::addMembers(std::vector<std::shared_ptr<UserInfo>>& entries,
    const std::vector<std::shared_ptr<UserInfo>>& members)
{
    for (const auto& member : members) {
        // Inserting at the front one by one reverses the top members of a page: entries [A] and
        // members [T1, B, T2], with T1 and T2 holding the service, end as [T2, T1, A, B]. Rows
        // already listed move down, so an index taken before the call may name another member
        // afterwards.
        if (member->hasService(kTopService))
            entries.insert(entries.begin(), member);
        else
            entries.push_back(member);
    }
}

} // namespace zelmora
