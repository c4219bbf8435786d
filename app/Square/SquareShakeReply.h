#pragma once

// The shake query's reply: `code` (0 when found; a missing code is a failure) and `result`, whose
// first entry is the member who shook nearby, keyed by uid. A key that is no plain decimal number
// gives uid 0 and every field its default.

#include "kit/foundation/ValueFwd.h"

#include <memory>

namespace zelmora {

class UserInfo;

struct SquareShakeReply {
    static constexpr int kFailed = 1;

    int code = kFailed;
    std::shared_ptr<UserInfo> member; // None when `result` is missing or empty.

    static SquareShakeReply read(const kit::Value& reply);
    // The report's reply carries only the code.
    static int readCode(const kit::Value& reply);
};

} // namespace zelmora
