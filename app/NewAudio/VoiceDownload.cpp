/*
 * Fetches one voice clip and sorts the reply by its first bytes. Data gathers in the base's buffer
 * until it shows the clip's magic; from then on m_clip is set and takes each further chunk, and
 * the end of the connection commits it and hands the path to the delegate. A reply that never
 * shows the magic goes to the JSON handling instead. Whether m_clip is set decides the path, so a
 * new response, a stop and a failure all clear it.
 */
#include "NewAudio/VoiceDownload.h"

#include "NewAudio/Depend/pcm/AmrClipFormat.h"
#include "NewAudio/SpeechRequests.h"

#include "Connect/RequestLimits.h"

#include "kit/foundation/Localized.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Value.h"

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
    // The size must exceed the magic's by at least one byte, so a buffer that ends inside or just
    // after the magic is not yet a clip and waits for the next chunk.
    return body.size() > AmrClipFormat::kMagic.size() && body.starts_with(AmrClipFormat::kMagic);
}

void VoiceDownload::stopAction()
{
    // Lets go of a clip that was begun but not finished; only storeClip commits one.
    m_clip.reset();
    TFHttpAsyncAction::stopAction();
}

void VoiceDownload::limitRequest(kit::UrlRequest& request) const
{
    RequestLimits::of(RequestLimits::Kind::VoiceClip).applyTo(request);
}

void VoiceDownload::connectionDidReceiveResponse(kit::UrlConnection& connection, const kit::UrlResponse&)
{
    if (isCurrentConnection(connection))
        m_clip.reset(); // A reply sent again starts anew.
}

// The first bytes tell a clip from the service's JSON; a clip's go to its file from then on.
void VoiceDownload::connectionDidReceiveData(kit::UrlConnection& connection, std::string_view data)
{
    if (!isCurrentConnection(connection))
        return;
    // Once the clip is open the base no longer sees the data, so memory use does not grow with the
    // clip's length.
    if (m_clip)
        return writeClip(connection, data);
    TFHttpAsyncAction::connectionDidReceiveData(connection, data);
    // The test looks at the whole buffer, not at this chunk, so a magic split over two chunks is
    // still found. The connection is checked again in case the base call above has given it up.
    if (isCurrentConnection(connection) && isClip(m_receivedData))
        startClip(connection);
}

void VoiceDownload::startClip(kit::UrlConnection& connection)
{
    auto clip = DownloadFile::create(m_clipFile);
    if (clip.isError()) {
        kit::log::warning("voice clip could not be stored: " + clip.error().message);
        return refuseReply(connection, kit::makeError(kit::localized("download_save_err")));
    }
    m_clip = std::move(clip.value());
    // The bytes gathered so far are the clip's beginning, magic included, and must be written
    // before any later chunk. The clear is needed because a moved-from string has no guaranteed
    // content.
    std::string head = std::move(m_receivedData);
    m_receivedData.clear();
    writeClip(connection, head);
}

void VoiceDownload::writeClip(kit::UrlConnection& connection, std::string_view bytes)
{
    if (auto written = m_clip->append(bytes); written.isError()) {
        kit::log::warning("voice clip could not be stored: " + written.error().message);
        // Reset before the refusal, so whatever the refusal sets off finds no clip open.
        m_clip.reset();
        refuseReply(connection, kit::makeError(kit::localized("download_save_err")));
    }
}

void VoiceDownload::connectionDidFinishLoading(kit::UrlConnection& connection)
{
    if (!isCurrentConnection(connection))
        return;
    // Only the JSON branch uses the body; a clip's bytes have already gone to its file.
    std::string body = takeReceivedData();
    if (m_clip)
        return storeClip();
    dealWithReturnedJsonData(body);
}

void VoiceDownload::connectionDidFailWithError(kit::UrlConnection& connection, const kit::Error& error)
{
    // A late error from an older connection must not throw away the clip the current one is
    // filling, though the base is told of it either way.
    if (isCurrentConnection(connection))
        m_clip.reset();
    TFHttpAsyncAction::connectionDidFailWithError(connection, error);
}

void VoiceDownload::storeClip()
{
    // Moved to a local, so the member is already empty when the delegate or the failure report
    // runs.
    auto clip = std::move(m_clip);
    if (auto committed = clip->commit(); committed.isError()) {
        kit::log::warning("voice clip could not be stored: " + committed.error().message);
        return doHttpActionFailed(kit::localized("download_save_err"));
    }
    if (auto delegate = this->delegate())
        delegate->tFHttpAsyncActionDidFinishDownloadingWithFilePath(*this, m_clipFile);
}

} // namespace zelmora
