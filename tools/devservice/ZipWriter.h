#pragma once

// Writes a zip archive with minizip, the same library that unpacks the client's emoticon packs.

#include "kit/foundation/Result.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace devservice {

class ZipWriter {
public:
    using Entry = std::pair<std::string, std::string>; // Name in the archive, contents.

    // Replaces `path`; an error leaves no archive behind.
    static kit::Status write(const std::filesystem::path& path, const std::vector<Entry>& entries);
};

} // namespace devservice
