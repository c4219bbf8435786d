/*
 * Turns one zip archive into files in a folder, in two passes. unpack walks the archive's entries
 * in order while PackReader inflates each one into a numbered file in the Staging folder and notes
 * where it belongs. Only when no entry has broken a limit does moveIn rename the staged files to
 * their places. The first pass shares one Budget, whose pack total shrinks with each block read.
 * Trouble with a single entry is logged and that entry left out, without failing the pack.
 */
#include "App/EmoticonPackArchive.h"

#include "kit/foundation/FileManager.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Text.h"

#include <minizip/unzip.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace zelmora {

namespace {

struct ArchiveCloser {
    void operator()(void* archive) const { unzClose(archive); }
};
using ArchiveHandle = std::unique_ptr<void, ArchiveCloser>;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

struct Entry {
    std::string name;
    bool isLink = false;
};

std::optional<Entry> currentEntry(unzFile archive)
{
    unz_file_info64 info {};
    if (unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return std::nullopt;
    // The first call only fetches the name's length, and the second fills a string of exactly that
    // size. minizip adds a closing NUL only when the buffer is longer than the name, so a NUL that
    // relativePath finds here came from the archive.
    std::string name(info.size_filename, '\0');
    if (unzGetCurrentFileInfo64(archive, &info, name.data(), name.size(), nullptr, 0, nullptr, 0) != UNZ_OK)
        return std::nullopt;
    // The upper half of the external attributes holds a Unix file mode when the maker wrote one.
    auto mode = static_cast<mode_t>((info.external_fa >> 16) & 0xFFFF);
    // External attributes of 0xA1FF0000 shift down to 0xA1FF, octal 120777, which S_ISLNK takes
    // for a link. An upper half of zero makes the entry count as no link.
    return Entry { std::move(name), S_ISLNK(mode) };
}

// The entry's path inside the folder, or nothing when it could leave it. Both separators count,
// as archives made elsewhere use either.
std::optional<fs::path> relativePath(const std::string& name)
{
    if (name.empty() || name.find('\0') != std::string::npos || name.front() == '/' || name.front() == '\\'
        || (name.size() > 1 && name[1] == ':'))
        return std::nullopt;
    fs::path path;
    // A ".." refuses the whole name instead of being resolved, so "a/../b" is skipped although it
    // would stay inside. "./a//b" becomes "a/b", and "./" becomes an empty path, which stands for
    // the folder itself.
    for (auto& part : kit::text::split(kit::text::replaceAll(name, "\\", "/"), "/")) {
        if (part == "..")
            return std::nullopt;
        if (!part.empty() && part != ".")
            path /= part;
    }
    return path;
}

// Where a pack's files wait until the whole pack has passed: beside the folder, so that moving
// them in is a rename. Removed with whatever is left in it.
class Staging {
public:
    // For a folder "docs/Emoticon" the staging folder is "docs/.Emoticon.unpacking". The name is
    // the same each time, so two unpacks into one folder must not overlap: the second would remove
    // what the first has staged.
    explicit Staging(const fs::path& folder)
        : m_path(folder.parent_path() / ("." + folder.filename().string() + ".unpacking"))
    {
        std::error_code ignored;
        fs::remove_all(m_path, ignored); // Left by a process that ended mid-pack.
    }
    ~Staging()
    {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    // A copy would remove the staged files when it is destroyed, while the other object still
    // needs them.
    Staging(const Staging&) = delete;
    Staging& operator=(const Staging&) = delete;

    kit::Status create() { return kit::FileManager::createDirectory(m_path); }
    fs::path fileFor(std::size_t index) const { return m_path / std::to_string(index); }

private:
    fs::path m_path;
};

// entryBytes is the cap for a single entry and stays as it is; packLeft is what the rest of the
// pack may still inflate to.
struct Budget {
    std::uint64_t entryBytes;
    std::uint64_t packLeft;
};

// Damaged costs the pack this one entry, while TooLarge refuses the whole pack.
enum class Inflated { Whole, Damaged, TooLarge };

Inflated copyCurrentFile(unzFile archive, std::FILE* out, Budget& budget)
{
    std::vector<char> buffer(64 * 1024);
    std::uint64_t entryBytes = 0;
    int read = 0;
    while ((read = unzReadCurrentFile(archive, buffer.data(), static_cast<unsigned>(buffer.size()))) > 0) {
        auto count = static_cast<std::uint64_t>(read);
        entryBytes += count;
        // Tested before the block is written and before the subtraction, which would wrap round on
        // an unsigned number. With a cap of 8 MiB, 128 full blocks of 64 KiB pass and one more
        // byte is too large.
        if (entryBytes > budget.entryBytes || count > budget.packLeft)
            return Inflated::TooLarge;
        // What a damaged entry used up is not given back, so many broken entries together can also
        // reach the pack's limit.
        budget.packLeft -= count;
        if (std::fwrite(buffer.data(), 1, static_cast<std::size_t>(read), out) != static_cast<std::size_t>(read))
            return Inflated::Damaged;
    }
    // Zero is the end of the entry; a negative number is an error from minizip.
    return read == 0 ? Inflated::Whole : Inflated::Damaged;
}

// Inflates the current entry into `file`; closing the entry checks its CRC once it was read whole.
Inflated inflateCurrent(unzFile archive, const fs::path& file, Budget& budget)
{
    std::unique_ptr<std::FILE, FileCloser> out(std::fopen(file.c_str(), "wb"));
    if (!out || unzOpenCurrentFile(archive) != UNZ_OK)
        return Inflated::Damaged;
    auto inflated = copyCurrentFile(archive, out.get(), budget);
    bool checked = unzCloseCurrentFile(archive) == UNZ_OK;
    // The bytes go to disk before the file is renamed into place, so that a crash does not leave
    // the final name on a half-written picture.
    bool flushed = std::fflush(out.get()) == 0 && ::fsync(fileno(out.get())) == 0;
    // Only a whole entry can be marked down here. TooLarge has to reach stageCurrent as it is, or
    // the refusal of the pack would shrink to one skipped entry.
    if (inflated == Inflated::Whole && !(checked && flushed))
        return Inflated::Damaged;
    return inflated;
}

struct Staged {
    fs::path relative;
    fs::path file; // Empty for a folder.
};

// Borrows both the archive handle and the staging folder, so it must not outlive either; unpack
// declares it after them for that reason.
class PackReader {
public:
    PackReader(unzFile archive, const Staging& staging, EmoticonPackLimits limits)
        : m_archive(archive)
        , m_staging(staging)
        , m_budget { limits.entryBytes, limits.packBytes }
    {
    }

    // Stages the current entry; an error when it passes a limit.
    kit::Status stageCurrent();
    std::vector<Staged>& staged() { return m_staged; }

private:
    unzFile m_archive;
    const Staging& m_staging;
    Budget m_budget;
    std::vector<Staged> m_staged;
};

kit::Status PackReader::stageCurrent()
{
    auto entry = currentEntry(m_archive);
    auto relative = entry ? relativePath(entry->name) : std::nullopt;
    if (!entry || !relative || entry->isLink) {
        kit::log::warning("emoticon pack: entry skipped: " + (entry ? entry->name : std::string("(unreadable)")));
        return kit::ok();
    }
    // A trailing separator marks a folder, which has nothing to inflate and is only noted.
    if (relative->empty() || entry->name.back() == '/' || entry->name.back() == '\\') {
        m_staged.push_back({ *relative, {} });
        return kit::ok();
    }
    // Folders take a place in the list too, so file numbers can have gaps but do not repeat: after
    // one folder and one file, the next file is "2". A damaged entry is removed and its number
    // used again.
    auto file = m_staging.fileFor(m_staged.size());
    auto inflated = inflateCurrent(m_archive, file, m_budget);
    if (inflated == Inflated::TooLarge)
        return kit::makeError("the pack inflates past its limits at " + entry->name);
    if (inflated == Inflated::Damaged) {
        kit::log::warning("emoticon pack: " + entry->name + ": the entry does not inflate");
        std::error_code ignored;
        fs::remove(file, ignored);
        return kit::ok();
    }
    m_staged.push_back({ *relative, file });
    return kit::ok();
}

kit::Status moveIn(const Staged& item, const fs::path& folder)
{
    auto target = folder / item.relative;
    if (item.file.empty())
        return kit::FileManager::createDirectory(target);
    KIT_TRY(kit::FileManager::createDirectory(target.parent_path()));
    std::error_code error;
    // The rename replaces a file of the same name in one step; if a folder has that name, it fails
    // and unpack logs it.
    fs::rename(item.file, target, error);
    if (error)
        return kit::makeError("cannot move in " + item.relative.string() + ": " + error.message());
    return kit::ok();
}

} // namespace

kit::Result<std::size_t> EmoticonPackArchive::unpack(const fs::path& archive, const fs::path& folder, EmoticonPackLimits limits)
{
    ArchiveHandle handle(unzOpen64(archive.c_str()));
    if (!handle)
        return kit::makeError("not a zip archive: " + archive.filename().string());
    KIT_TRY(kit::FileManager::createDirectory(folder));
    Staging staging(folder);
    KIT_TRY(staging.create());
    PackReader reader(handle.get(), staging, limits);
    for (int status = unzGoToFirstFile(handle.get()); status == UNZ_OK; status = unzGoToNextFile(handle.get()))
        KIT_TRY(reader.stageCurrent());
    std::size_t written = 0;
    // Items move in archive order, so when two entries share a path the later one stands, though
    // both are counted. Folders are not counted.
    for (const auto& item : reader.staged()) {
        auto moved = moveIn(item, folder);
        if (moved.isError())
            kit::log::warning("emoticon pack: " + moved.error().message);
        else if (!item.file.empty())
            ++written;
    }
    return written;
}

} // namespace zelmora
