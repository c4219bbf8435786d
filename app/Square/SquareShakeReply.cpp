/*
 * Reads the service's replies to the shake report and the shake query. Callers need both the code
 * and the member, because a reply with code 0 can still come without a member.
 */
#include "Square/SquareShakeReply.h"

#include "Extends/NSDictionary+Additions.h"
#include "Modal/UserInfo.h"

#include "kit/foundation/Value.h"

namespace zelmora {

// A reply without a code reads as kFailed, which is 1, so it can't pass for the 0 of success.
int SquareShakeReply::readCode(const kit::Value& reply)
{
    return getIntValueForKey(reply, "code", kFailed);
}

SquareShakeReply SquareShakeReply::read(const kit::Value& reply)
{
    SquareShakeReply read;
    read.code = readCode(reply);
    if (read.code != 0)
        return read;
    const kit::Value* result = kit::findValue(reply, "result");
    // The emptiness check has to come before begin() below, which needs a first entry to take the
    // key from.
    if (!result || !result->is_object() || result->empty())
        return read;
    auto uid = uint32_t(kit::intValueOfText(result->begin().key()));
    // Looked up again under the uid's own decimal form, so a key with more than digits finds nothing.
    const kit::Value* found = kit::findValue(*result, std::to_string(uid));
    // When the lookup finds nothing, an empty object stands in and the getters below fall back to
    // their defaults. The member is still created, so callers get a non-null member with blank
    // fields.
    const kit::Value fields = found ? *found : kit::Value::object();
    auto member = std::make_shared<UserInfo>();
    member->uid = uid;
    member->nickName = getStringValueForKey(fields, "nickname", "");
    member->avatarURL = getWholeStringValueForKey(fields, "avatar", "");
    member->age = uint32_t(getIntValueForKey(fields, "age", 0));
    member->distance = getFloatValueValueForKey(fields, "dis", 0);
    member->degree = getWholeStringValueForKey(fields, "edu", "");
    member->salary = getWholeStringValueForKey(fields, "income", "");
    member->height = uint32_t(getIntValueForKey(fields, "height", 0));
    member->location = getStringValueForKey(fields, "location", "");
    member->subLocation = getStringValueForKey(fields, "sublocation", "");
    read.member = std::move(member);
    return read;
}

} // namespace zelmora
