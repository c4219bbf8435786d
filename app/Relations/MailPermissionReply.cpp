#include "Relations/MailPermissionReply.h"

#include "Extends/NSDictionary+Additions.h"

namespace zelmora {

MailPermissionReply MailPermissionReply::read(const kit::Value& reply)
{
    MailPermissionReply permission;
    permission.retcode = getIntValueForKey(reply, "retcode", -1);
    if (const auto* msg = kit::findValue(reply, "msg"))
        permission.msg = kit::stringValue(*msg);
    return permission;
}

} // namespace zelmora
