/*
 * Walks `uids` in order and looks each one up in `userinfos` by its decimal text, so the members
 * keep the order of `uids`; a uid listed twice with a usable entry comes out twice.
 */
#include "Chat/MemberNamesReply.h"

#include "Extends/NSDictionary+Additions.h"

#include "kit/foundation/Value.h"

#include <cstdint>

namespace zelmora {

namespace {

// The uids come as numbers or as texts.
uint32_t uidOf(const kit::Value& item)
{
    long long uid = item.is_number() || item.is_string() ? kit::longLongValue(item).value_or(0) : 0;
    // 0 stands for no usable uid, and the caller skips it. The range check comes before the cast
    // because 4294967297 would otherwise wrap to 1, another member's uid.
    return uid > 0 && uid <= UINT32_MAX ? static_cast<uint32_t>(uid) : 0;
}

} // namespace

MemberNamesReply MemberNamesReply::read(const kit::Value& reply)
{
    MemberNamesReply result;
    const kit::Value* uids = reply.is_object() ? kit::findValue(reply, "uids") : nullptr;
    if (!uids || !uids->is_array())
        return result;
    result.valid = true;
    kit::Value infos = getDictionaryValueForKey(reply, "userinfos", kit::Value::object());
    for (const auto& item : *uids) {
        uint32_t uid = uidOf(item);
        auto info = uid ? getDictionaryValueForKey(infos, std::to_string(uid)) : std::nullopt;
        if (!info)
            continue;
        result.members.push_back(
            { uid, getStringValueForKey(*info, "3", " "), getWholeStringValueForKey(*info, "221", "") });
    }
    return result;
}

} // namespace zelmora
