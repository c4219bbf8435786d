#include "Relations/ContactsReply.h"

#include "Extends/NSDictionary+Additions.h"
#include "Modal/UserInfo.h"

#include "kit/foundation/Value.h"

#include <algorithm>

namespace zelmora {

namespace {

// More contacts than any member has: a larger total is a broken reply, and would only offer pages
// that never come.
constexpr int kMostContacts = 1000000;

std::shared_ptr<UserInfo> contactOf(const kit::Value& item)
{
    auto member = std::make_shared<UserInfo>();
    member->uid = uint32_t(std::max(getIntValueForKey(item, "uid", 0), 0));
    member->nickName = getStringValueForKey(item, "nick", "");
    member->sex = getWholeStringValueForKey(item, "sex", "");
    member->age = uint32_t(std::max(getIntValueForKey(item, "age", 0), 0));
    member->avatarURL = getWholeStringValueForKey(item, "picurl", "");
    member->location = getWholeStringValueForKey(item, "pro", "");
    member->subLocation = getStringValueForKey(item, "city", "");
    member->salary = getWholeStringValueForKey(item, "income", "");
    member->status = uint32_t(std::max(getIntValueForKey(item, "isonline", 0), 0));
    return member;
}

} // namespace

ContactsReply ContactsReply::read(const kit::Value& reply)
{
    ContactsReply result;
    result.retcode = getIntValueForKey(reply, "retcode", 0);
    result.total = std::clamp(getIntValueForKey(reply, "total", 0), 0, kMostContacts);
    const kit::Value* data = kit::findValue(reply, "data");
    if (!data || !data->is_array())
        return result;
    for (const auto& item : *data) {
        if (item.is_object())
            result.members.push_back(contactOf(item));
    }
    return result;
}

unsigned ContactsReply::pageCountFor(int total, int pageSize)
{
    if (total <= 0 || pageSize <= 0)
        return 0;
    // Rounded up without adding first: a total near the largest int must not overflow.
    return unsigned(total / pageSize + (total % pageSize != 0));
}

} // namespace zelmora
