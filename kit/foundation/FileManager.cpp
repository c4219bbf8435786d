/*
 * Reads, writes, moves, lists and removes files through POSIX calls and the error_code forms of
 * std::filesystem, and reports failures as errors that name the path. An atomic write runs in a
 * fixed order: temporarySibling() picks a name, writeAndSync() fills and flushes that file,
 * rename() puts it in place and syncFolder() flushes the folder. FileDescriptor closes what these
 * steps and readFile() open. The only state kept between calls is the counter behind the temporary
 * names.
 */
#include "kit/foundation/FileManager.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kit {

namespace fs = std::filesystem;

namespace {

// errno is read as the default argument, before the message is put together, so building the text
// cannot change the number.
Error errnoError(const std::string& what, const fs::path& path, int number = errno)
{
    return makeError(what + " " + path.string() + ": " + std::strerror(number), number);
}

Error fsError(const std::string& what, const fs::path& path, const std::error_code& error)
{
    return makeError(what + " " + path.string() + ": " + error.message(), error.value());
}

// A name no other writer in this or another process picks: pid plus a process-wide counter.
fs::path temporarySibling(const fs::path& path)
{
    // The name lies beside the target because rename() cannot cross file systems. For "/a/b.json"
    // in process 42 the first one is "/a/.b.json.tmp-42-0".
    static std::atomic<unsigned long> counter { 0 };
    // Appended piece by piece: gcc 12 warns falsely (-Wrestrict) about "." + string at -O2.
    std::string name(1, '.');
    name += path.filename().string();
    name += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
    return path.parent_path() / name;
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) { }
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }
    // Gives up ownership, so the destructor does not close the number a second time, when another
    // thread may already have been given it.
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

// write() may take fewer bytes than offered, so the loop drops what went out and offers the rest.
// An interrupted call is repeated; a result of 0 counts as failure, or the loop might never end.
bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

Status writeAndSync(const fs::path& temp, std::string_view bytes, FileProtection protection)
{
    mode_t mode = protection == FileProtection::OwnerOnly ? 0600 : 0666;
    FileDescriptor fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
    if (fd.get() < 0)
        return errnoError("cannot create", temp);
    if (!writeAll(fd.get(), bytes))
        return errnoError("cannot write", temp);
    // Flushed before the rename: otherwise a power cut could leave the final name on a file whose
    // bytes never reached the disk.
    if (::fsync(fd.get()) != 0)
        return errnoError("cannot flush", temp);
    if (::close(fd.release()) != 0)
        return errnoError("cannot close", temp);
    return ok();
}

// The rename is durable only once the folder's entry is on the disk too.
void syncFolder(const fs::path& folder)
{
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0)
        ::fsync(fd.get());
}

// Directory order is unspecified, hence the sort. A folder that cannot be read gives an empty
// list, and an error midway keeps the children read so far.
std::vector<fs::path> sortedChildren(const fs::path& folder)
{
    std::vector<fs::path> children;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        children.push_back(it->path());
    std::sort(children.begin(), children.end());
    return children;
}

void appendTree(const fs::path& folder, std::vector<fs::path>& items)
{
    for (auto& child : sortedChildren(folder)) {
        items.push_back(child);
        std::error_code error;
        // symlink_status does not follow links: a link to a folder is listed but not entered, so a
        // link to a parent cannot recurse without end.
        if (fs::is_directory(fs::symlink_status(child, error)))
            appendTree(child, items);
    }
}

} // namespace

bool FileManager::fileExists(const fs::path& path)
{
    std::error_code error;
    return fs::exists(path, error);
}

bool FileManager::isDirectory(const fs::path& path)
{
    std::error_code error;
    return fs::is_directory(path, error);
}

Status FileManager::createDirectory(const fs::path& path)
{
    std::error_code error;
    fs::create_directories(path, error);
    if (error)
        return fsError("cannot create folder", path, error);
    if (!isDirectory(path))
        return makeError("not a folder: " + path.string());
    return ok();
}

Result<std::string> FileManager::readFile(const fs::path& path)
{
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0)
        return errnoError("cannot open", path);
    if (S_ISDIR(info.st_mode))
        return errnoError("cannot read", path, EISDIR);
    std::string bytes;
    char buffer[65536];
    for (;;) {
        ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return errnoError("cannot read", path);
        if (count == 0)
            return bytes;
        bytes.append(buffer, static_cast<size_t>(count));
    }
}

Status FileManager::writeFileAtomically(const fs::path& path, std::string_view bytes, FileProtection protection,
    MissingFolder missingFolder)
{
    // A bare name such as "notes.txt" has an empty parent, which cannot be opened as a folder; "."
    // stands for it.
    fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    if (missingFolder == MissingFolder::Create)
        KIT_TRY(createDirectory(folder));
    else if (!isDirectory(folder))
        return errnoError("no folder for", path, ENOENT);
    fs::path temp = temporarySibling(path);
    Status written = writeAndSync(temp, bytes, protection);
    // The rename swaps in a new file, so the old one's permissions are not carried over, and a
    // link at `path` is itself replaced.
    if (!written.isError() && ::rename(temp.c_str(), path.c_str()) != 0)
        written = errnoError("cannot replace", path);
    if (written.isError()) {
        ::unlink(temp.c_str());
        return written;
    }
    syncFolder(folder);
    return ok();
}

Status FileManager::removeItem(const fs::path& path)
{
    std::error_code error;
    // remove_all does not treat a missing item as an error, so that is checked first;
    // symlink_status lets a dangling link count as an item.
    if (!fs::exists(fs::symlink_status(path, error)))
        return makeError("no such item: " + path.string(), ENOENT);
    fs::remove_all(path, error);
    if (error)
        return fsError("cannot remove", path, error);
    return ok();
}

Status FileManager::moveItem(const fs::path& from, const fs::path& to)
{
    std::error_code error;
    if (!fs::exists(fs::symlink_status(from, error)))
        return makeError("no such item: " + from.string(), ENOENT);
    if (fs::exists(fs::symlink_status(to, error)))
        return makeError("item exists already: " + to.string(), EEXIST);
    fs::rename(from, to, error);
    // rename() cannot reach another file system, so the tree is copied, links as links, and the
    // source goes only after the copy succeeded. copy() resets `error`, so EXDEV does not linger.
    if (error.value() == EXDEV) {
        fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
        if (!error)
            fs::remove_all(from, error);
    }
    if (error)
        return fsError("cannot move", from, error);
    return ok();
}

std::vector<fs::path> FileManager::listRecursively(const fs::path& path)
{
    std::vector<fs::path> items;
    appendTree(path, items);
    return items;
}

std::optional<double> FileManager::modificationDate(const fs::path& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return static_cast<double>(info.st_mtim.tv_sec) + static_cast<double>(info.st_mtim.tv_nsec) / 1e9;
}

std::optional<std::uintmax_t> FileManager::fileSize(const fs::path& path)
{
    std::error_code error;
    auto size = fs::file_size(path, error);
    if (error)
        return std::nullopt;
    return size;
}

} // namespace kit
