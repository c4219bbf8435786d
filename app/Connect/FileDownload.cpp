/*
 * Downloads a file to a place chosen by its type, or answers at once from a copy already there.
 * The response's MIME type can change m_downloadType, and that decides where the bytes go: into
 * m_file for storage, or into the base class's memory buffer for a JSON reply. At the end a file
 * with content is committed and its path given to the delegate, while anything else is handled as
 * JSON. m_file belongs to the current connection, so callbacks of an earlier one must not touch
 * it.
 */
#include "Connect/FileDownload.h"

#include "Common/ZelmoraLocalData.h"
#include "Connect/TMutableURLRequest.h"

#include "kit/foundation/FileManager.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Value.h"

namespace zelmora {

namespace {

struct Destination {
    const char* folder;
    const char* extension;
    bool inDocuments;
};

// Type 4 goes to the device-wide folder, the others to the signed-in member's. Type 0, used for
// text replies, has no destination.
std::optional<Destination> destinationOfType(int32_t type)
{
    switch (type) {
    case 1: return Destination { "Image", ".jpg", false };
    case 2: return Destination { "Speech", ".amr", false };
    case 3: return Destination { "Video", "", false };
    case 4: return Destination { "Zip", ".zip", true };
    default: return std::nullopt;
    }
}

} // namespace

std::shared_ptr<FileDownload> FileDownload::create(std::string url, kit::Value dicParameters, kit::Value dataObject,
    std::weak_ptr<TFHttpAsyncActionDelegate> delegate)
{
    auto download = std::make_shared<FileDownload>(Private {}, std::move(url), std::move(dicParameters),
        std::move(delegate));
    download->setDataObject(std::move(dataObject));
    // Needs the shared pointer to exist already, so it cannot move into the constructor.
    download->observeTokenStatus();
    return download;
}

FileDownload::FileDownload(Private, std::string url, kit::Value dicParameters,
    std::weak_ptr<TFHttpAsyncActionDelegate> delegate)
    : TFHttpAsyncAction(Private {}, std::move(url), std::move(dicParameters), kit::Value(), std::move(delegate))
{
}

std::optional<std::filesystem::path> FileDownload::filePath() const
{
    auto destination = destinationOfType(m_downloadType);
    if (!destination)
        return std::nullopt;
    auto folder = destination->inDocuments ? ZelmoraLocalData::documentDirectoryPathWithName(destination->folder)
                                           : ZelmoraLocalData::getCurrentUserStoreageSubDirectory(destination->folder);
    // The name is the data object's text plus the extension: 42 with type 1 gives 42.jpg in the
    // member's Image folder. safeFilePath refuses names that could leave the folder.
    return ZelmoraLocalData::safeFilePath(folder, TMutableURLRequest::textForm(dataObject()) + destination->extension);
}

void FileDownload::startDownload()
{
    auto path = filePath();
    // Without a path the request still runs, since the response may supply the type that was
    // lacking.
    if (!path || !kit::FileManager::fileExists(*path))
        return startAction();
    // With a stored copy the delegate is called inside this very call, before startDownload
    // returns.
    if (auto delegate = this->delegate())
        delegate->tFHttpAsyncActionDidFinishDownloadingWithFilePath(*this, *path);
}

void FileDownload::stopAction()
{
    // Dropping the file also removes its temporary copy from the disk.
    m_file.reset();
    TFHttpAsyncAction::stopAction();
}

void FileDownload::limitRequest(kit::UrlRequest& request) const
{
    RequestLimits::of(m_replyKind).applyTo(request);
}

void FileDownload::connectionDidReceiveResponse(kit::UrlConnection& connection, const kit::UrlResponse& response)
{
    if (!isCurrentConnection(connection))
        return;
    const std::string& type = response.mimeType;
    // The first match wins, and a MIME type matching none of the three leaves the type set earlier
    // in force.
    if (type.find("text") != std::string::npos)
        m_downloadType = 0;
    else if (type.find("image") != std::string::npos)
        m_downloadType = 1;
    else if (type.find("zip") != std::string::npos)
        m_downloadType = 4;
    // A further response on the same connection starts over with a new file, without the bytes of
    // the one before.
    m_file.reset();
    if (m_downloadType != 0)
        openFile(connection);
}

void FileDownload::openFile(kit::UrlConnection& connection)
{
    auto path = filePath();
    auto file = path ? DownloadFile::create(*path)
                     : kit::Result<std::unique_ptr<DownloadFile>>(kit::makeError("no file name"));
    // Refused here, before the body arrives, when the type has no folder, the name is not accepted
    // or the file cannot be created.
    if (file.isError())
        return refuseToStore(connection, file.error().message);
    m_file = std::move(file.value());
}

void FileDownload::connectionDidReceiveData(kit::UrlConnection& connection, std::string_view data)
{
    if (!isCurrentConnection(connection))
        return;
    // No open file means a text reply or type 0, whose bytes stay in memory under the JSON cap.
    if (!m_file)
        return TFHttpAsyncAction::connectionDidReceiveData(connection, data);
    if (auto written = m_file->append(data); written.isError())
        refuseToStore(connection, written.error().message);
}

void FileDownload::connectionDidFinishLoading(kit::UrlConnection& connection)
{
    if (!isCurrentConnection(connection))
        return;
    // Taken out of the member first, so a new load begun from a callback cannot collide with this
    // file.
    auto file = std::move(m_file);
    std::string body = takeReceivedData();
    // An empty file is not stored: the body, empty too in that case, goes to the JSON handling,
    // and the temporary file disappears when this method returns.
    if (!file || file->size() == 0)
        return dealWithReturnedJsonData(body);
    storeFile(std::move(file));
}

void FileDownload::connectionDidFailWithError(kit::UrlConnection& connection, const kit::Error& error)
{
    // A late failure of a replaced connection must not throw away the file of the one now running.
    if (isCurrentConnection(connection))
        m_file.reset();
    TFHttpAsyncAction::connectionDidFailWithError(connection, error);
}

void FileDownload::storeFile(std::unique_ptr<DownloadFile> file)
{
    // On failure the temporary file goes when `file` is destroyed, and the delegate hears of a
    // failed action rather than a path.
    if (auto committed = file->commit(); committed.isError()) {
        kit::log::warning("download: the file could not be stored: " + committed.error().message);
        return doHttpActionFailed(kit::localized("download_save_err"));
    }
    if (auto delegate = this->delegate())
        delegate->tFHttpAsyncActionDidFinishDownloadingWithFilePath(*this, file->destination());
}

void FileDownload::refuseToStore(kit::UrlConnection& connection, const std::string& why)
{
    kit::log::warning("download: the file could not be stored: " + why);
    // Dropped before the failure is reported, so the partial file is already gone when the
    // delegate hears of it.
    m_file.reset();
    refuseReply(connection, kit::makeError(kit::localized("download_save_err")));
}

} // namespace zelmora
