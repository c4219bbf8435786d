/*
 * Turns the search's raw reply into a TogetherReply: read takes the code and hands each list
 * element to member, which builds a fresh UserInfo and gives a missing key its default, so an
 * element without keys still counts as a member.
 */
#include "Square/TogetherReply.h"

#include "Extends/NSDictionary+Additions.h"
#include "Modal/UserInfo.h"

#include "kit/foundation/Value.h"

namespace zelmora {

namespace {

// A number outside the unsigned range becomes 0 instead of wrapping round: -1 gives 0, not
// 4294967295.
uint32_t togetherUnsignedOf(int64_t value)
{
    return value < 0 || value > int64_t(UINT32_MAX) ? 0 : uint32_t(value);
}

} // namespace

TogetherReply TogetherReply::read(const kit::Value& reply)
{
    TogetherReply read;
    read.retcode = getIntValueForKey(reply, "retcode", 0);
    for (const auto& element : getArrayValueForKey(reply, "uids", kit::Value::array()))
        read.members.push_back(member(element));
    return read;
}

std::shared_ptr<UserInfo> TogetherReply::member(const kit::Value& element)
{
    auto user = std::make_shared<UserInfo>();
    user->uid = togetherUnsignedOf(getLongLongValueValueForKey(element, "uid", 0));
    user->sex = getWholeStringValueForKey(element, "2", "m");
    user->nickName = getStringValueForKey(element, "3", "");
    user->avatarURL = getWholeStringValueForKey(element, "221", "");
    user->status = togetherUnsignedOf(getIntValueForKey(element, "special", 0));
    user->age = togetherUnsignedOf(getIntValueForKey(element, "6", 0));
    user->height = togetherUnsignedOf(getIntValueForKey(element, "112", 100));
    return user;
}

} // namespace zelmora
