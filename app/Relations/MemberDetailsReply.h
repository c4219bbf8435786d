#pragma once

// The profile details of a group of members ("/uic/multiinfoquery.php"), read once: "userinfos"
// maps uid texts to profiles, and a reply without a "uids" array counts as no answer.

#include "kit/foundation/Value.h"

#include <memory>
#include <vector>

namespace zelmora {

class UserInfo;

struct MemberDetailsReply {
    bool answered = false;
    kit::Value userinfos = kit::Value::object();

    static MemberDetailsReply read(const kit::Value& reply);

    // Fills in every member the reply has details for; the others keep what they came with.
    void applyTo(const std::vector<std::shared_ptr<UserInfo>>& members) const;
};

} // namespace zelmora
