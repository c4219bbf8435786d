#pragma once

// Reading the platform's push payloads:
//
//   { "aps": { "alert": "text", "badge": 3 }, "zm": { "go": 6, "link": "2001", "id": "p17" } }
//
// `zm` is optional: a push without it jumps to code 1 (the messages tab) with no parameter.

#include "App/PendingJump.h"
#include "kit/foundation/ValueFwd.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zelmora {

class PushPayload {
public:
    // The `zm` entry, or null when the payload has none.
    static kit::Value zmEntry(const kit::Value& payload);
    // The jump of a `zm` entry: `go` (default 1) and `link` as text (default none).
    static PendingJump jumpOf(const kit::Value& zm);
    // The icon badge a launching push sets: `aps` -> `badge` as a number, else 1.
    static long launchBadge(const kit::Value& payload);
    // `aps` -> `alert`, or the empty text.
    static std::string alertText(const kit::Value& payload);

    // How the platform describes a device token, without its angle brackets: lower-case hex digits
    // in groups of eight separated by blanks ("0a1b2c3d 4e5f6071").
    static std::string deviceTokenDescription(const std::vector<std::uint8_t>& token);
};

} // namespace zelmora
