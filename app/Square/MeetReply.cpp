/*
 * Turns service replies into plain structs and gives missing fields a default, so callers judge a
 * reply by its retcode alone. Cards have one reader for both sources, because the service reply
 * and the saved archive use the same two keys. Past meets become new UserInfo objects instead, one
 * per element.
 */
#include "Square/MeetReply.h"

#include "Extends/NSDictionary+Additions.h"
#include "Modal/UserInfo.h"

#include "kit/foundation/Value.h"

namespace zelmora {

namespace {

constexpr const char* kPictureKey = "221";
constexpr const char* kUidKey = "uid";
constexpr int kDefaultAge = 18;

// Turns a negative number into 0, since a plain cast would make -1 into 4294967295.
uint32_t unsignedOf(int value)
{
    return value < 0 ? 0 : uint32_t(value);
}

} // namespace

kit::Value MeetCard::archived() const
{
    // Must write the keys that fromArchive reads, or saved cards come back empty.
    return { { kPictureKey, avatarURL }, { kUidKey, uid } };
}

MeetCard MeetCard::fromArchive(const kit::Value& card)
{
    return { getWholeStringValueForKey(card, kPictureKey, ""), getWholeStringValueForKey(card, kUidKey, "") };
}

MeetReply MeetReply::read(const kit::Value& reply)
{
    MeetReply read;
    read.retcode = getIntValueForKey(reply, "retcode", -1);
    read.msg = getStringValueForKey(reply, "msg", "");
    for (const auto& element : getArrayValueForKey(reply, "uids", kit::Value::array()))
        read.cards.push_back(MeetCard::fromArchive(element));
    return read;
}

MeetListReply MeetListReply::read(const kit::Value& reply)
{
    MeetListReply read;
    read.retcode = getIntValueForKey(reply, "retcode", 0);
    // Only an exact 1 ends the paging; a missing field means more may follow.
    read.dataFinished = getIntValueForKey(reply, "datafinish", 0) == 1;
    for (const auto& element : getArrayValueForKey(reply, "uids", kit::Value::array()))
        read.members.push_back(member(element));
    return read;
}

// Never returns null, which the list screen relies on when it reads members without a check.
std::shared_ptr<UserInfo> MeetListReply::member(const kit::Value& element)
{
    auto user = std::make_shared<UserInfo>();
    user->uid = unsignedOf(getIntValueForKey(element, "uid", 0));
    user->nickName = getStringValueForKey(element, "3", "");
    user->sex = getWholeStringValueForKey(element, "2", "");
    user->age = unsignedOf(getIntValueForKey(element, "6", kDefaultAge));
    user->degree = getWholeStringValueForKey(element, "104", "");
    user->salary = getWholeStringValueForKey(element, "114", "");
    user->height = unsignedOf(getIntValueForKey(element, "112", 0));
    user->avatarURL = getWholeStringValueForKey(element, "221", "");
    user->location = getWholeStringValueForKey(element, "100", "");
    user->subLocation = getWholeStringValueForKey(element, "101", "");
    user->marriage = getWholeStringValueForKey(element, "105", "");
    return user;
}

} // namespace zelmora
