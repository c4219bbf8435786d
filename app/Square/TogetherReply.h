#pragma once

// The together search's reply, read once: `retcode` (1 found, -1 nobody, others a refusal; a
// missing one reads 0) and `uids`, one member each, in reply order: "uid" (0), "2" sex ("m"),
// "3" nickname, "221" picture address, "special" (1: the service marks a pairing), "6" age ("0")
// and "112" height ("100").

#include "kit/foundation/ValueFwd.h"

#include <memory>
#include <vector>

namespace zelmora {

class UserInfo;

struct TogetherReply {
    static constexpr int kFound = 1;
    static constexpr int kNobody = -1;
    static constexpr uint32_t kSpecial = 1;

    int retcode = 0;
    std::vector<std::shared_ptr<UserInfo>> members;

    static TogetherReply read(const kit::Value& reply);
    static std::shared_ptr<UserInfo> member(const kit::Value& element);
};

} // namespace zelmora
