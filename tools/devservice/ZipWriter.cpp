/*
 * Writes the entries one after another into a new archive and reports success only if every step
 * worked, closing included; otherwise the partial file is removed.
 */
#include "tools/devservice/ZipWriter.h"

#include <zip.h>

#include <memory>

namespace devservice {

namespace {

// Closes the archive if an exception leaves write() early. Normally write() releases the handle
// and closes it itself, because a deleter cannot report the result.
struct ZipCloser {
    void operator()(void* archive) const { zipClose(static_cast<zipFile>(archive), nullptr); }
};

bool addEntry(zipFile archive, const ZipWriter::Entry& entry)
{
    zip_fileinfo info {};
    info.tmz_date.tm_year = 2024; // A fixed date keeps the archives the same from run to run.
    // tm_mon stays 0, which minizip takes as January.
    info.tmz_date.tm_mday = 1;
    if (zipOpenNewFileInZip(archive, entry.first.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
            Z_DEFAULT_COMPRESSION)
        != ZIP_OK)
        return false;
    bool written = zipWriteInFileInZip(archive, entry.second.data(), static_cast<unsigned>(entry.second.size())) == ZIP_OK;
    // The close stands before && so that it runs even after a failed write.
    return zipCloseFileInZip(archive) == ZIP_OK && written;
}

} // namespace

kit::Status ZipWriter::write(const std::filesystem::path& path, const std::vector<Entry>& entries)
{
    std::unique_ptr<void, ZipCloser> archive(zipOpen(path.c_str(), APPEND_STATUS_CREATE));
    if (!archive)
        return kit::makeError("cannot create " + path.string());
    bool complete = true;
    for (const auto& entry : entries)
        complete = complete && addEntry(static_cast<zipFile>(archive.get()), entry);
    // The central directory is written on closing, so closing can fail too.
    complete = zipClose(static_cast<zipFile>(archive.release()), nullptr) == ZIP_OK && complete;
    if (!complete) {
        std::error_code ignored;
        // The archive is closed by now; a failed removal does not replace the error reported.
        std::filesystem::remove(path, ignored);
        return kit::makeError("cannot write " + path.string());
    }
    return kit::ok();
}

} // namespace devservice
