/*
 * Reads both numbers of an action's answer; a missing retcode becomes 0, which isn't success.
 */
#include "Relations/RelationActionReply.h"

#include "Extends/NSDictionary+Additions.h"

namespace zelmora {

RelationActionReply RelationActionReply::read(const kit::Value& reply)
{
    return { getIntValueForKey(reply, "retcode", 0), getIntValueForKey(reply, "sucnum", 0) };
}

} // namespace zelmora
