#include "NewAudio/VoiceDownload.h"

#include "NewAudio/Depend/pcm/AmrClipFormat.h"
#include "NewAudio/SpeechRequests.h"

#include "kit/foundation/FileManager.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/Log.h"

namespace zelmora {

std::shared_ptr<VoiceDownload> VoiceDownload::create(std::string url, kit::Value dicParameters, std::string msgId,
    std::filesystem::path clipFile, std::weak_ptr<TFHttpAsyncActionDelegate> delegate)
{
    auto download = std::make_shared<VoiceDownload>(Private {}, std::move(url), std::move(dicParameters),
        std::move(clipFile), std::move(delegate));
    download->setDataObject(kit::Value(std::move(msgId)));
    download->setTag(SpeechRequests::TAG_DOWNLOAD);
    download->observeTokenStatus();
    return download;
}

VoiceDownload::VoiceDownload(Private, std::string url, kit::Value dicParameters, std::filesystem::path clipFile,
    std::weak_ptr<TFHttpAsyncActionDelegate> delegate)
    : TFHttpAsyncAction(Private {}, std::move(url), std::move(dicParameters), kit::Value(), std::move(delegate))
    , m_clipFile(std::move(clipFile))
{
}

// The magic alone is no clip.
bool VoiceDownload::isClip(std::string_view body)
{
    return body.size() > AmrClipFormat::kMagic.size() && body.starts_with(AmrClipFormat::kMagic);
}

void VoiceDownload::connectionDidFinishLoading(kit::UrlConnection& connection)
{
    if (!isCurrentConnection(connection))
        return;
    std::string body = takeReceivedData();
    if (isClip(body))
        return storeClip(body);
    dealWithReturnedJsonData(body);
}

void VoiceDownload::storeClip(std::string_view body)
{
    auto written = kit::FileManager::writeFileAtomically(m_clipFile, body);
    if (written.isError()) {
        kit::log::warning("voice clip could not be stored: " + written.error().message);
        return doHttpActionFailed(kit::localized("download_save_err"));
    }
    if (auto delegate = this->delegate())
        delegate->tFHttpAsyncActionDidFinishDownloadingWithFilePath(*this, m_clipFile);
}

} // namespace zelmora
