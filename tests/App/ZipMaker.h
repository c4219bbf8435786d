#pragma once

// Small zip archives for the tests, written by minizip's zip writer: deflated files, folders, and
// entries marked as Unix symbolic links (the link target is the entry's content).

#include "kit/foundation/FileManager.h"

#include <minizip/zip.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

namespace zelmora::testing {

struct ZipEntry {
    std::string name;
    std::string content;
    bool isLink = false;
};

inline bool writeZip(const std::filesystem::path& path, const std::vector<ZipEntry>& entries)
{
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    bool ok = true;
    for (const auto& entry : entries) {
        zip_fileinfo info {};
        mode_t mode = entry.isLink ? (S_IFLNK | 0777) : (S_IFREG | 0644);
        info.external_fa = static_cast<uLong>(mode) << 16;
        constexpr uLong madeOnUnix = (3 << 8) | 20;
        ok = ok
            && zipOpenNewFileInZip4_64(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                   Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, madeOnUnix, 0, 0)
                == ZIP_OK
            && zipWriteInFileInZip(zip, entry.content.data(), static_cast<unsigned>(entry.content.size())) == ZIP_OK
            && zipCloseFileInZip(zip) == ZIP_OK;
    }
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

inline std::string zipBytes(const std::filesystem::path& scratch, const std::vector<ZipEntry>& entries)
{
    if (!writeZip(scratch, entries))
        return {};
    return kit::FileManager::readFile(scratch).valueOr("");
}

} // namespace zelmora::testing
