#pragma once

// Unpacks a downloaded emoticon pack (a zip archive, read by minizip) into the documents folder
// "Emoticon", where the entries of every pack lie together and a later pack's file replaces an
// earlier one of the same name. An archive comes from the network, so nothing in it may reach
// outside that folder: entries with an absolute path, a ".." component or a NUL in their name, and
// links, are skipped; so is an entry that does not inflate or fails its checksum.
//
// Entries inflate in a stream to files beside the folder, and the sizes counted are what each
// entry really holds, not what its header claims: a small archive can inflate to gigabytes. A
// pack past a limit is refused whole, and the folder keeps what it held; otherwise the staged
// files are moved in, each whole or not at all.

#include "kit/foundation/Result.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace zelmora {

struct EmoticonPackLimits {
    std::uint64_t entryBytes = 8u << 20; // Emoticons are small pictures.
    std::uint64_t packBytes = 64u << 20;
};

class EmoticonPackArchive {
public:
    // The number of files written; an error when the archive does not open or passes a limit.
    static kit::Result<std::size_t> unpack(const std::filesystem::path& archive, const std::filesystem::path& folder,
        EmoticonPackLimits limits = {});
};

} // namespace zelmora
