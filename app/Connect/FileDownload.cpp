#include "Connect/FileDownload.h"

#include "Common/ZelmoraLocalData.h"
#include "Connect/TMutableURLRequest.h"

#include "kit/foundation/FileManager.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/Log.h"

namespace zelmora {

namespace {

struct Destination {
    const char* folder;
    const char* extension;
    bool inDocuments;
};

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
    return ZelmoraLocalData::safeFilePath(folder, TMutableURLRequest::textForm(dataObject()) + destination->extension);
}

void FileDownload::startDownload()
{
    auto path = filePath();
    if (!path || !kit::FileManager::fileExists(*path))
        return startAction();
    if (auto delegate = this->delegate())
        delegate->tFHttpAsyncActionDidFinishDownloadingWithFilePath(*this, *path);
}

void FileDownload::connectionDidReceiveResponse(kit::UrlConnection& connection, const kit::UrlResponse& response)
{
    if (!isCurrentConnection(connection))
        return;
    const std::string& type = response.mimeType;
    if (type.find("text") != std::string::npos)
        m_downloadType = 0;
    else if (type.find("image") != std::string::npos)
        m_downloadType = 1;
    else if (type.find("zip") != std::string::npos)
        m_downloadType = 4;
}

void FileDownload::connectionDidFinishLoading(kit::UrlConnection& connection)
{
    if (!isCurrentConnection(connection))
        return;
    std::string body = takeReceivedData();
    if (body.empty() || m_downloadType == 0)
        return dealWithReturnedJsonData(body);
    storeFile(body);
}

void FileDownload::storeFile(std::string_view bytes)
{
    auto path = filePath();
    auto written = path ? kit::FileManager::writeFileAtomically(*path, bytes) : kit::Status(kit::makeError("no file name"));
    if (written.isError()) {
        kit::log::warning("download: the file could not be stored: " + written.error().message);
        return doHttpActionFailed(kit::localized("download_save_err"));
    }
    if (auto delegate = this->delegate())
        delegate->tFHttpAsyncActionDidFinishDownloadingWithFilePath(*this, *path);
}

} // namespace zelmora
