#pragma once

// The signed-in member's settings archive `config.dat`: one dictionary of text values that several
// writers share. The push settings own `push_on`, `push_full`, `push_sleep` and `push_instant`
// (which the background assistant sends when it registers the push token), the location settings
// own `shareloc`, `disalert` and `alertdis` (the location upload reads `shareloc`). A writer
// replaces only its own keys, so one screen's save never undoes another's.

#include "kit/foundation/Result.h"
#include "kit/foundation/ValueFwd.h"

#include <string_view>

namespace zelmora {

class UserConfigArchive {
public:
    // The stored dictionary; an empty one when the file is missing, does not parse or holds no
    // dictionary.
    static kit::Value load();
    // Writes `entries` over the stored dictionary and keeps every other key; creates the file when
    // it is missing. On failure the file stays as it was.
    [[nodiscard]] static kit::Status merge(const kit::Value& entries);

    // "1" / "0", the form every writer of the archive uses.
    static const char* flagText(bool on) { return on ? "1" : "0"; }
};

} // namespace zelmora
