#pragma once

// A reply of the focus list, the blacklist or the online reminders, read once: the result code,
// the total the service reports (`countnum`, for the reminders `num`) and the members in the
// reply's order.
//
//   focus list   "user_info": an array; the uid under "1"
//   blacklist    "user_info": a dictionary keyed by the uid text (its order carries no meaning)
//   reminders    "uids":      a dictionary keyed by the uid text; no greeting mark, direction or
//                             services are read
//
// Followed and blocked members are marked greeted when the member greeted them before, and
// carry `isFriend`; reminder members carry `isInMyReminderForSignin`.

#include "kit/foundation/ValueFwd.h"

#include <memory>
#include <vector>

namespace zelmora {

class UserInfo;

struct RelationMembersReply {
    int retcode = 0;
    int count = 0;
    std::vector<std::shared_ptr<UserInfo>> members;

    static RelationMembersReply focus(const kit::Value& reply);
    static RelationMembersReply blacklist(const kit::Value& reply);
    static RelationMembersReply reminders(const kit::Value& reply);

    // Members holding service 999 go to the very top of `entries`, ahead of earlier pages; the
    // others are appended in order.
    static void addMembers(std::vector<std::shared_ptr<UserInfo>>& entries,
        const std::vector<std::shared_ptr<UserInfo>>& members);
};

} // namespace zelmora
