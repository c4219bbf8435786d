#pragma once

// Files and folders, with the platform's file manager semantics where the system relies on them:
// writes are atomic (a reader sees the old file or the whole new one, never a part), a move never
// replaces an existing item, and removing a folder removes its whole tree.

#include "kit/foundation/Result.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

// Who may read a file that a write creates.
enum class FileProtection {
    Default,   // As the process's umask allows (0666 before it).
    OwnerOnly, // 0600 from the moment the file exists: for secrets.
};

// What a write does when the file's folder is not there.
enum class MissingFolder {
    Create, // Makes it and its missing parents.
    Fail,   // Fails with ENOENT: a cache written after its folder was cleared (or its storage root
            // removed) must not bring them back.
};

class FileManager {
public:
    static bool fileExists(const std::filesystem::path& path);
    static bool isDirectory(const std::filesystem::path& path);
    // Creates the folder and its missing parents; an existing folder is fine, an existing file is not.
    static Status createDirectory(const std::filesystem::path& path);

    static Result<std::string> readFile(const std::filesystem::path& path);
    // Writes a temporary file beside `path`, flushes it to the disk and renames it over `path`,
    // creating missing parent folders unless told otherwise. On failure the old file is untouched
    // and no temporary is left.
    static Status writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
        FileProtection protection = FileProtection::Default, MissingFolder missingFolder = MissingFolder::Create);

    // Removes a file or a whole folder tree; a missing item is an error.
    static Status removeItem(const std::filesystem::path& path);
    // Fails when `to` exists already, like the platform; works across file systems.
    static Status moveItem(const std::filesystem::path& from, const std::filesystem::path& to);

    // Every item below `path` (not `path` itself), each folder before its contents, names in order.
    static std::vector<std::filesystem::path> listRecursively(const std::filesystem::path& path);

    // Seconds since 1970, with the sub-second part.
    static std::optional<double> modificationDate(const std::filesystem::path& path);
    static std::optional<std::uintmax_t> fileSize(const std::filesystem::path& path);
};

} // namespace kit
