#pragma once

// Keyed archives and property lists of the platform, kept as JSON documents. The system's archive
// files keep their names ("zmlogin.dat", "config.dat", ...); only the encoding differs.

#include "kit/foundation/Result.h"
#include "kit/foundation/ValueFwd.h"

#include <cstddef>
#include <filesystem>
#include <optional>

namespace kit {

class Archive {
public:
    // The document in `path`, without the nulls a damaged file may hold; a missing file, one that
    // does not parse and one holding only a null read as absent.
    static std::optional<Value> read(const std::filesystem::path& path);
    // Replaces the file atomically. A tree holding a null anywhere cannot be archived (the platform's
    // property lists have no null): the write fails and the old file stays as it was.
    static Status write(const std::filesystem::path& path, const Value& value);

    // Both walk the tree with a stack of their own, so a deep tree cannot exhaust the thread's.
    static bool containsNull(const Value& value);
    // Removes every null member and element, however deep; answers how many went.
    static std::size_t removeNulls(Value& value);
};

} // namespace kit
