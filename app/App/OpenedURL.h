#pragma once

// What an URL that opens the application asks for. URLs of the microblog service's sign-in flow are
// handed on to its client as `Notification_HandleOpenUrl`; URLs with a query carry a jump:
// `model` (the jump code, default 0) and `link` (its parameter), as in "zelmora://open?model=6&link=2001".

#include "App/PendingJump.h"

#include <string_view>

namespace zelmora {

class OpenedURL {
public:
    enum class Kind { HandOn, Ignore, Jump };
    struct Action {
        explicit Action(Kind what = Kind::Ignore, PendingJump pending = PendingJump())
            : kind(what)
            , jump(std::move(pending))
        {
        }
        Kind kind;
        PendingJump jump;
        bool operator==(const Action&) const = default;
    };

    static Action actionForURL(std::string_view absoluteText);
};

} // namespace zelmora
