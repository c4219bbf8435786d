#pragma once

// Unpacks a downloaded emoticon pack (a zip archive, read by minizip) into the documents folder
// "Emoticon", where the entries of every pack lie together and a later pack's file replaces an
// earlier one of the same name. An archive comes from the network, so nothing in it may reach
// outside that folder: entries with an absolute path, a ".." component or a NUL in their name, and
// links, are skipped; so is an entry that does not inflate or fails its checksum. Each file is
// written whole or not at all.

#include "kit/foundation/Result.h"

#include <cstddef>
#include <filesystem>

namespace zelmora {

class EmoticonPackArchive {
public:
    // The number of files written; an error when the archive does not open.
    static kit::Result<std::size_t> unpack(const std::filesystem::path& archive, const std::filesystem::path& folder);
};

} // namespace zelmora
