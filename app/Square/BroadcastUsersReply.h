#pragma once

// The broadcast list's reply, read once: the result, whether another page follows and the
// broadcasts of this page in reply order (items that are no dictionaries are skipped).

#include "kit/foundation/Date.h"
#include "kit/foundation/ValueFwd.h"

#include <memory>
#include <string>
#include <vector>

namespace zelmora {

class BroadcaseUser;

struct BroadcastUsersReply {
    int retcode = 0;
    bool nextPage = false;
    std::vector<std::shared_ptr<BroadcaseUser>> users;

    bool succeeded() const { return retcode >= 1; }

    static BroadcastUsersReply read(const kit::Value& value);
    static std::shared_ptr<BroadcaseUser> readUser(const kit::Value& item);
    // A reply time "yyyy-MM-dd HH:mm:ss" in the device's zone as "MM-dd HH:mm"; the empty text
    // stands for now, a text that is no such time gives the empty text.
    static std::string newTimeString(const std::string& time);
    // A moment as the rows show it, "MM-dd HH:mm".
    static std::string timeText(kit::Date date);
};

} // namespace zelmora
