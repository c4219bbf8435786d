// Replies and pushes: JSON text through the parser, then what every reply meets afterwards
// (copies, writing back, the null walkers) and the readers of push payloads and reply fields.

#include "App/PushPayload.h"
#include "Extends/NSDictionary+Additions.h"
#include "kit/foundation/Archive.h"
#include "kit/foundation/Value.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

void readReplyFields(const kit::Value& reply)
{
    for (const char* key : { "code", "retcode", "msg", "data", "time" }) {
        (void)zelmora::getIntValueForKey(reply, key, 0);
        (void)zelmora::getStringValueForKey(reply, key, "");
        (void)zelmora::getLongLongValueValueForKey(reply, key, 0);
        (void)zelmora::getTimeValueForKey(reply, key, 0);
        (void)zelmora::getArrayValueForKey(reply, key, kit::Value::array());
    }
}

void readPush(const kit::Value& payload)
{
    auto zm = zelmora::PushPayload::zmEntry(payload);
    (void)zelmora::PushPayload::jumpOf(zm);
    (void)zelmora::PushPayload::launchBadge(payload);
    (void)zelmora::PushPayload::alertText(payload);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto value = kit::parseJson(fuzz::bytesOf(data, size));
    if (!value)
        return 0;
    kit::Value copy = *value;
    fuzz::require(copy == *value, "a copy equals its original");
    fuzz::require(kit::parseJson(kit::toJsonText(copy)).has_value(), "written JSON reads back");
    if (!copy.is_null()) {
        kit::Archive::removeNulls(copy);
        fuzz::require(!kit::Archive::containsNull(copy), "no null is left after removing them");
    }
    readReplyFields(*value);
    readPush(*value);
    return 0;
}
