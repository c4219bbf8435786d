/*
 * Keeps one process-wide root folder behind a mutex and derives the storage folders from it,
 * creating each one before its path is handed out. The root is settled lazily: the first root() or
 * checkWritable() fills the empty slot from the environment, and later changes to those variables
 * go unnoticed until useDefaultRoot() empties it. Disk work happens after the lock is released, on
 * a copy of the path.
 */
#include "kit/foundation/Paths.h"

#include "kit/foundation/Log.h"

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <optional>
#include <system_error>

namespace kit {

namespace fs = std::filesystem;

namespace {

std::mutex& rootMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Empty until first asked for, so a process that sets its root first never looks at the default.
std::optional<fs::path>& rootSlot()
{
    static std::optional<fs::path> slot;
    return slot;
}

std::optional<fs::path> environmentPath(const char* name)
{
    const char* value = std::getenv(name);
    // A variable set to nothing counts as unset; otherwise an empty XDG_DATA_HOME would give the
    // relative path "zelmora" instead of falling through to HOME.
    if (!value || !*value)
        return std::nullopt;
    return fs::path(value);
}

fs::path ensureFolder(fs::path folder)
{
    std::error_code error;
    fs::create_directories(folder, error);
    // A failure is only logged and the path still returned, so the caller meets the error at its
    // first write.
    if (error)
        log::warning("cannot create folder " + folder.string() + ": " + error.message());
    return folder;
}

} // namespace

fs::path Paths::defaultRoot()
{
    if (auto home = environmentPath("ZELMORA_HOME"))
        return *home;
    if (auto data = environmentPath("XDG_DATA_HOME"))
        return *data / "zelmora";
    if (auto home = environmentPath("HOME"))
        return *home / ".local" / "share" / "zelmora";
    return fs::temp_directory_path() / "zelmora";
}

void Paths::setRoot(fs::path appRoot)
{
    std::lock_guard lock(rootMutex());
    // Made absolute now, so that a later change of working directory does not move the root.
    rootSlot() = fs::absolute(appRoot);
}

void Paths::useDefaultRoot()
{
    std::lock_guard lock(rootMutex());
    rootSlot().reset();
}

fs::path Paths::root()
{
    fs::path chosen;
    {
        std::lock_guard lock(rootMutex());
        if (!rootSlot())
            rootSlot() = fs::absolute(defaultRoot());
        chosen = *rootSlot();
    }
    return ensureFolder(chosen);
}

fs::path Paths::documents()
{
    return ensureFolder(root() / "Documents");
}

fs::path Paths::library()
{
    return ensureFolder(root() / "Library");
}

fs::path Paths::caches()
{
    return ensureFolder(library() / "Caches");
}

fs::path Paths::temporary()
{
    return ensureFolder(root() / "tmp");
}

Status Paths::checkWritable()
{
    fs::path chosen;
    {
        std::lock_guard lock(rootMutex());
        if (!rootSlot())
            rootSlot() = fs::absolute(defaultRoot());
        chosen = *rootSlot();
    }
    // Quietly: the one error answered says it all.
    for (const auto& folder : { chosen, chosen / "Documents", chosen / "Library" / "Caches", chosen / "tmp" }) {
        std::error_code error;
        fs::create_directories(folder, error);
        // This test decides, not the error from create_directories: a folder that already existed
        // passes, a plain file in its place does not.
        if (!fs::is_directory(folder, error))
            return makeError("the storage root " + chosen.string() + " cannot be used: cannot make " + folder.string());
        auto probe = folder / ".zelmora-write-check";
        bool written = static_cast<bool>(std::ofstream(probe) << "check");
        fs::remove(probe, error);
        if (!written)
            return makeError("the storage root " + chosen.string() + " cannot be written: " + folder.string());
    }
    return ok();
}

} // namespace kit
