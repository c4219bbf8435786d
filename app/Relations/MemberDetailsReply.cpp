/*
 * Reads a details reply and copies its profiles into existing members. The member objects are
 * changed in place, so whoever shares them sees the new values.
 */
#include "Relations/MemberDetailsReply.h"

#include "Extends/NSDictionary+Additions.h"
#include "Modal/UserInfo.h"

#include <algorithm>

namespace zelmora {

namespace {

// A key missing from the profile overwrites the field with the default given here; the old value
// isn't kept.
void fill(UserInfo& member, const kit::Value& info)
{
    member.sex = getWholeStringValueForKey(info, "2", "m");
    member.nickName = getStringValueForKey(info, "3", " ");
    member.avatarURL = getWholeStringValueForKey(info, "221", "");
    member.birthday = getWholeStringValueForKey(info, "5", "");
    member.birthday_year = getWholeStringValueForKey(info, "6", "");
    // Called once both birthday fields hold the new values.
    member.generateAge();
    // Negative heights become 0 before the cast; -1 would turn into 4294967295.
    member.height = uint32_t(std::max(getIntValueForKey(info, "112", 0), 0));
    member.location = getWholeStringValueForKey(info, "100", "");
    member.subLocation = getWholeStringValueForKey(info, "101", "");
    member.degree = getWholeStringValueForKey(info, "104", "");
    member.salary = getWholeStringValueForKey(info, "114", "");
}

} // namespace

MemberDetailsReply MemberDetailsReply::read(const kit::Value& reply)
{
    MemberDetailsReply result;
    const kit::Value* uids = kit::findValue(reply, "uids");
    result.answered = uids && uids->is_array();
    // Otherwise userinfos stays an empty object and applyTo changes nobody.
    if (result.answered)
        result.userinfos = getDictionaryValueForKey(reply, "userinfos", kit::Value::object());
    return result;
}

void MemberDetailsReply::applyTo(const std::vector<std::shared_ptr<UserInfo>>& members) const
{
    for (const auto& member : members) {
        const kit::Value* info = kit::findValue(userinfos, std::to_string(member->uid));
        if (info && info->is_object())
            fill(*member, *info);
    }
}

} // namespace zelmora
