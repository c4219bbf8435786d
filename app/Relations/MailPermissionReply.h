#pragma once

// Whether a mail may be written to a member: a result of 0 or more allows it and is the stamp type
// the compose screen offers; below 0 refuses it, with the service's reason when it gave one.

#include "kit/foundation/ValueFwd.h"

#include <optional>
#include <string>

namespace zelmora {

struct MailPermissionReply {
    int retcode = -1;
    std::optional<std::string> msg;

    bool allowed() const { return retcode >= 0; }
    static MailPermissionReply read(const kit::Value& reply);
};

} // namespace zelmora
