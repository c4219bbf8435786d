/*
 * Reads the answer to a mail permission request into a result code and an optional reason.
 */
#include "Relations/MailPermissionReply.h"

#include "Extends/NSDictionary+Additions.h"
#include "Extends/ShownText.h"
#include "kit/foundation/Value.h"

namespace zelmora {

MailPermissionReply MailPermissionReply::read(const kit::Value& reply)
{
    MailPermissionReply permission;
    // Without a "retcode" the value is -1, so allowed() is false.
    permission.retcode = getIntValueForKey(reply, "retcode", -1);
    if (const auto* msg = kit::findValue(reply, "msg"))
        permission.msg = kit::stringValue(*msg);
    if (permission.msg)
        ShownText::cut(*permission.msg);
    return permission;
}

} // namespace zelmora
