#pragma once

// The answer of the names request (/uic/multiinfoquery.php), read once: {"uids": [...],
// "userinfos": {"<uid>": {"3": nickname, "221": avatar URL}}}. Without a `uids` array the answer
// is not one (`valid` false). A uid of `uids` whose `userinfos` entry is no dictionary is left out.

#include "kit/foundation/ValueFwd.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zelmora {

struct MemberNames {
    uint32_t uid = 0;
    std::string nickName; // A single space when the entry has none.
    std::string avatarURL;
};

struct MemberNamesReply {
    bool valid = false;
    std::vector<MemberNames> members;

    static MemberNamesReply read(const kit::Value& reply);
};

} // namespace zelmora
