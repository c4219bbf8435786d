/*
 * Reads the members-online answer in steps: check the retcode, sort pointers to the entries of
 * `data`, then build one UserInfo for each entry that `member` accepts. `members` stays unset
 * unless the retcode is 0 and `data` is a dictionary, so a set but empty list means a good answer
 * with no usable member.
 */
#include "Chat/OnlineUsersReply.h"

#include "Extends/NSDictionary+Additions.h"
#include "Extends/NSDictionary+dicCompareOnline.h"
#include "Modal/UserInfo.h"

#include "kit/foundation/Value.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

namespace zelmora {

namespace {

constexpr int kMissingRetcode = -1;

} // namespace

OnlineUsersReply OnlineUsersReply::read(const kit::Value& reply)
{
    OnlineUsersReply result;
    result.succeeded = reply.is_object() && getIntValueForKey(reply, "retcode", kMissingRetcode) == 0;
    const kit::Value* data = result.succeeded ? kit::findValue(reply, "data") : nullptr;
    if (!data || !data->is_object())
        return result;
    // The pointers lead into `reply`, which outlives this call, so sorting moves no member
    // dictionaries about.
    std::vector<std::pair<std::string, const kit::Value*>> items;
    for (auto entry = data->begin(); entry != data->end(); ++entry)
        items.emplace_back(entry.key(), &entry.value());
    // An equal pair answers false both ways, as a strict ordering must, and the stable sort then
    // leaves the two in the order of `data`.
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
        return dicCompareFrom(*a.second, *b.second) == ComparisonResult::OrderedAscending;
    });
    std::vector<std::shared_ptr<UserInfo>> members;
    for (const auto& [key, item] : items) {
        if (auto user = member(key, *item))
            members.push_back(std::move(user));
    }
    result.members = std::move(members);
    return result;
}

std::shared_ptr<UserInfo> OnlineUsersReply::member(const std::string& key, const kit::Value& item)
{
    long long uid = kit::longLongValueOfText(key);
    // Checked before the narrowing below: the key "4294967297" would otherwise become uid 1. A
    // null result makes `read` leave the entry out.
    if (!item.is_object() || uid <= 0 || uid > UINT32_MAX)
        return nullptr;
    auto user = std::make_shared<UserInfo>();
    user->uid = static_cast<uint32_t>(uid);
    user->nickName = getStringValueForKey(item, "3", "");
    user->sex = getWholeStringValueForKey(item, "2", "");
    user->birthday_year = getWholeStringValueForKey(item, "6", "");
    user->birthday = getWholeStringValueForKey(item, "5", "");
    user->degree = getWholeStringValueForKey(item, "104", "");
    user->salary = getWholeStringValueForKey(item, "114", "");
    // Clamped before the unsigned conversion, which would turn -1 into 4294967295.
    user->height = static_cast<uint32_t>(std::max(0, getIntValueForKey(item, "112", 0)));
    user->avatarURL = getWholeStringValueForKey(item, "221", "");
    user->location = getWholeStringValueForKey(item, "100", "");
    user->subLocation = getWholeStringValueForKey(item, "101", "");
    user->marriage = getWholeStringValueForKey(item, "105", "");
    user->shortNote = getStringValueForKey(item, "126", "");
    user->shortNoteUnescapingFromHTML();
    user->from = getIntValueForKey(item, "m", 0);
    user->generateAge();
    return user;
}

} // namespace zelmora
