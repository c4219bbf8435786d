/*
 * Writes a download to a hidden temporary file and moves it into place at the end. create opens
 * the file, append adds each chunk, and commit flushes, closes and renames it. m_fd and
 * m_temporary record what is still to be cleaned up: a closed descriptor is -1 and a renamed file
 * has an empty path, so discard can run in any state.
 */
#include "Connect/DownloadFile.h"

#include "kit/foundation/FileManager.h"
#include "kit/foundation/StringCopyWarning.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace zelmora {

namespace {

kit::Error errnoError(const std::string& what, const std::filesystem::path& path)
{
    return kit::makeError(what + " " + path.string() + ": " + std::strerror(errno), errno);
}

// Hidden, and told apart from another download of the same file by this process or another one.
KIT_FALSE_STRING_COPY_WARNING_OFF
std::filesystem::path temporaryBeside(const std::filesystem::path& destination)
{
    // The process id separates processes and the counter separates downloads within one: a.jpg may
    // become .a.jpg.download-812-0, then .a.jpg.download-812-1.
    static std::atomic<unsigned long> counter { 0 };
    auto name = "." + destination.filename().string() + ".download-" + std::to_string(::getpid()) + "-"
        + std::to_string(counter.fetch_add(1));
    // In the destination's own folder, because rename cannot move a file across file systems.
    return destination.parent_path() / name;
}
KIT_FALSE_STRING_COPY_WARNING_ON

} // namespace

kit::Result<std::unique_ptr<DownloadFile>> DownloadFile::create(std::filesystem::path destination)
{
    KIT_TRY(kit::FileManager::createDirectory(destination.parent_path()));
    auto temporary = temporaryBeside(destination);
    // O_EXCL makes the call fail on an existing name instead of writing into another download's
    // file.
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return errnoError("cannot create", temporary);
    return std::make_unique<DownloadFile>(Private {}, std::move(destination), std::move(temporary), fd);
}

DownloadFile::DownloadFile(Private, std::filesystem::path destination, std::filesystem::path temporary, int fd)
    : m_destination(std::move(destination))
    , m_temporary(std::move(temporary))
    , m_fd(fd)
{
}

DownloadFile::~DownloadFile()
{
    discard();
}

kit::Status DownloadFile::append(std::string_view bytes)
{
    if (m_fd < 0)
        return kit::makeError("the download file is closed");
    while (!bytes.empty()) {
        ssize_t written = ::write(m_fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return errnoError("cannot write", m_temporary);
        // write may take just part of the data: if 3000 of 8000 bytes went out, the loop goes on
        // with the other 5000.
        bytes.remove_prefix(static_cast<std::size_t>(written));
        m_size += static_cast<std::uint64_t>(written);
    }
    return kit::ok();
}

kit::Status DownloadFile::commit()
{
    if (m_fd < 0)
        return kit::makeError("the download file is closed");
    // Flushed before the rename, so that the final name is not given to data that has yet to reach
    // the disk.
    if (::fsync(m_fd) != 0)
        return errnoError("cannot flush", m_temporary);
    // Given up before close reports its result, so a failed close is not followed by a second one
    // in discard.
    int fd = std::exchange(m_fd, -1);
    if (::close(fd) != 0)
        return errnoError("cannot close", m_temporary);
    if (::rename(m_temporary.c_str(), m_destination.c_str()) != 0)
        return errnoError("cannot rename", m_temporary);
    // Tells the destructor there is nothing to unlink. After a failed rename the path stays set
    // and the temporary file is removed.
    m_temporary.clear();
    return kit::ok();
}

void DownloadFile::discard()
{
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
    if (!m_temporary.empty())
        ::unlink(m_temporary.c_str());
    m_temporary.clear();
}

} // namespace zelmora
