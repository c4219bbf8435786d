#include "App/EmoticonPackArchive.h"

#include "kit/foundation/FileManager.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Text.h"

#include <minizip/unzip.h>

#include <sys/stat.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zelmora {

namespace {

struct ArchiveCloser {
    void operator()(void* archive) const { unzClose(archive); }
};
using ArchiveHandle = std::unique_ptr<void, ArchiveCloser>;

struct Entry {
    std::string name;
    bool isLink = false;
};

std::optional<Entry> currentEntry(unzFile archive)
{
    unz_file_info64 info {};
    if (unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return std::nullopt;
    std::string name(info.size_filename, '\0');
    if (unzGetCurrentFileInfo64(archive, &info, name.data(), name.size(), nullptr, 0, nullptr, 0) != UNZ_OK)
        return std::nullopt;
    // The upper half of the external attributes holds a Unix file mode when the maker wrote one.
    auto mode = static_cast<mode_t>((info.external_fa >> 16) & 0xFFFF);
    return Entry { std::move(name), S_ISLNK(mode) };
}

// The entry's path inside the folder, or nothing when it could leave it. Both separators count,
// as archives made elsewhere use either.
std::optional<std::filesystem::path> relativePath(const std::string& name)
{
    if (name.empty() || name.find('\0') != std::string::npos || name.front() == '/' || name.front() == '\\'
        || (name.size() > 1 && name[1] == ':'))
        return std::nullopt;
    std::filesystem::path path;
    for (auto& part : kit::text::split(kit::text::replaceAll(name, "\\", "/"), "/")) {
        if (part == "..")
            return std::nullopt;
        if (!part.empty() && part != ".")
            path /= part;
    }
    return path;
}

std::optional<std::string> readCurrentFile(unzFile archive)
{
    if (unzOpenCurrentFile(archive) != UNZ_OK)
        return std::nullopt;
    std::string bytes;
    std::vector<char> buffer(64 * 1024);
    int read = 0;
    while ((read = unzReadCurrentFile(archive, buffer.data(), static_cast<unsigned>(buffer.size()))) > 0)
        bytes.append(buffer.data(), static_cast<std::size_t>(read));
    // Closing checks the CRC once the whole entry was read.
    bool intact = unzCloseCurrentFile(archive) == UNZ_OK && read == 0;
    return intact ? std::optional<std::string>(std::move(bytes)) : std::nullopt;
}

bool extractCurrent(unzFile archive, const std::filesystem::path& folder)
{
    auto entry = currentEntry(archive);
    auto relative = entry ? relativePath(entry->name) : std::nullopt;
    if (!entry || !relative || entry->isLink) {
        kit::log::warning("emoticon pack: entry skipped: " + (entry ? entry->name : std::string("(unreadable)")));
        return false;
    }
    if (relative->empty() || entry->name.back() == '/' || entry->name.back() == '\\') {
        auto created = kit::FileManager::createDirectory(folder / *relative);
        if (created.isError())
            kit::log::warning("emoticon pack: " + entry->name + ": " + created.error().message);
        return false;
    }
    auto bytes = readCurrentFile(archive);
    auto written = bytes ? kit::FileManager::writeFileAtomically(folder / *relative, *bytes)
                         : kit::Status(kit::makeError("the entry does not inflate"));
    if (written.isError())
        kit::log::warning("emoticon pack: " + entry->name + ": " + written.error().message);
    return !written.isError();
}

} // namespace

kit::Result<std::size_t> EmoticonPackArchive::unpack(const std::filesystem::path& archive, const std::filesystem::path& folder)
{
    ArchiveHandle handle(unzOpen64(archive.c_str()));
    if (!handle)
        return kit::makeError("not a zip archive: " + archive.filename().string());
    KIT_TRY(kit::FileManager::createDirectory(folder));
    std::size_t written = 0;
    for (int status = unzGoToFirstFile(handle.get()); status == UNZ_OK; status = unzGoToNextFile(handle.get())) {
        if (extractCurrent(handle.get(), folder))
            ++written;
    }
    return written;
}

} // namespace zelmora
