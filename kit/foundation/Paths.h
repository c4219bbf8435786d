#pragma once

// The storage roots of the application. Documents, Library (with Library/Caches) and tmp live under
// one application root, as on the phone platform. The root defaults to $ZELMORA_HOME, else to
// $XDG_DATA_HOME/zelmora (~/.local/share/zelmora); the program's --root option and tests set it
// explicitly. Each accessor creates its folder on first use, so callers may write into it at once.
// Safe from any thread.

#include "kit/foundation/Result.h"

#include <filesystem>

namespace kit {

class Paths {
public:
    static void setRoot(std::filesystem::path appRoot);
    // Back to the environment's choice (ZELMORA_HOME, then the XDG data folder).
    static void useDefaultRoot();

    static std::filesystem::path root();
    static std::filesystem::path documents();
    static std::filesystem::path library();
    static std::filesystem::path caches();
    static std::filesystem::path temporary();

    // The root the environment names, without changing the one in force.
    static std::filesystem::path defaultRoot();

    // Whether the folders above can be created and written to: a program checks at start, since
    // later writes only log their failures.
    static Status checkWritable();
};

} // namespace kit
