/*
 * Turns a screen's calls into work for the sound engine and the HTTP action queue, and hands the
 * results to a weakly held delegate. The clip id ties it all together: it names the file,
 * identifies the engine's reports and keys the queued action. A finished recording can go on to an
 * upload, whose reply gives the file its new id; a finished download can go on to playback. The
 * start of a recording runs on its own thread and shares three flags with stopRecord under
 * m_startMutex, while the remaining state has no lock.
 */
#include "NewAudio/SpeechController.h"

#include "Common/ZelmoraLocalData.h"
#include "Connect/TFHttpAsyncAction.h"
#include "Modal/ChatMessage.h"
#include "NewAudio/AmrFormat.h"
#include "NewAudio/SpeechRequests.h"
#include "NewAudio/VoiceDownload.h"

#include "kit/foundation/FileManager.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/RunLoop.h"
#include "kit/services/UsageStatistics.h"

#include <thread>

namespace zelmora {

namespace {

// Also given when the local file for an upload does not exist, so this code does not imply that a
// request was sent.
const std::string kNoReply = "-3";

std::string speechIdOf(const TFHttpAsyncAction& action)
{
    return kit::stringValue(action.dataObject()).value_or("");
}

} // namespace

std::shared_ptr<SpeechController> SpeechController::create()
{
    // The delegate is set here and not in the constructor, because a weak reference to the
    // controller exists only once a shared_ptr owns it.
    auto controller = std::make_shared<SpeechController>(Private {});
    controller->m_amrFormat->setDelegate(controller->weakSelf<SpeechController>());
    return controller;
}

SpeechController::SpeechController(Private)
    : m_amrFormat(AmrFormat::create())
{
}

// No report reaches a departing owner: the delegates go first.
SpeechController::~SpeechController()
{
    m_amrFormat->setDelegate({});
    m_delegate.reset();
    if (m_amrFormat->isRecordingAmr())
        m_amrFormat->stopRecordAmr();
    if (m_amrFormat->isPlayingAmr())
        m_amrFormat->stopPlayAmr();
    // Must come before deleteAbandonedClip: until the encoder has ended it may still append to the
    // file that is about to be removed.
    m_amrFormat.reset(); // Waits for the clip's encoder.
    m_actionQueue.stopAllActions();
    deleteAbandonedClip();
}

void SpeechController::deleteAbandonedClip()
{
    // Still set in the destructor when neither a finished nor an error report has come for the
    // clip. A clip already reported belongs to the owner and stays on disk.
    if (!m_isRealRecording)
        return;
    if (auto path = speechFilePath(m_recordingId); path && kit::FileManager::fileExists(*path))
        (void)kit::FileManager::removeItem(*path);
}

std::string SpeechController::makeClipId() { return ChatMessage::timeBasedMessageId(); }

void SpeechController::statTrackerEvent(const std::optional<std::string>& event, const std::optional<std::string>& label)
{
    if (event)
        kit::services::UsageStatistics::shared().event(*event, label.value_or(*event));
}

std::optional<std::filesystem::path> SpeechController::speechFilePath(const std::string& msgId) const
{
    if (msgId.empty())
        return std::nullopt; // ".amr" would be one file for every clip without an id.
    return ZelmoraLocalData::safeFilePath(ZelmoraLocalData::getCurrentUserStoreageSubDirectory("Speech"), msgId + ".amr");
}

bool SpeechController::speechFileExistsAtPath(const std::string& msgId) const
{
    auto path = speechFilePath(msgId);
    return path && kit::FileManager::fileExists(*path);
}

bool SpeechController::actionIsProgressing(const std::string& msgId) const
{
    // Uploads and downloads share one key per clip, so a running upload also holds back a download
    // of the same id.
    return m_actionQueue.dicActions().contains(kit::Value(msgId));
}

// Recording

void SpeechController::startRecord()
{
    statTrackerEvent("VoiceRecord", "VoiceRecord");
    std::string msgId = makeClipId();
    // Playback ends before the checks below, so even a refused recording stops the clip that was
    // playing.
    if (isPlaying())
        stopPlay();
    auto path = speechFilePath(msgId);
    // Both checks are needed: isStarting covers the time in which the background thread has not
    // yet returned from the engine's start.
    if (m_amrFormat->isRecordingAmr() || isStarting() || !path)
        return tell(&SpeechControllerDelegate::speechRecordError, msgId);
    m_isRealRecording = true;
    m_recordingId = msgId;
    {
        // Set before the thread exists, so a stopRecord right after this call finds the start
        // unfinished and leaves its request. Clearing m_needToStopRecord also drops a request left
        // by a stop made while nothing was recording.
        std::lock_guard lock(m_startMutex);
        m_starting = true;
        m_startRecordFinished = false;
        m_needToStopRecord = false;
    }
    // The lambda is mutable so that its last step can move keepAlive out. A copy would leave a
    // reference on this thread, which could then be the last one and run the destructor here.
    std::thread([keepAlive = sharedSelf<SpeechController>(), path = *path, msgId]() mutable {
        keepAlive->startInBackground(path, msgId);
        kit::RunLoop::main().post([keepAlive = std::move(keepAlive)] { }); // Let go on the main thread.
    }).detach();
}

void SpeechController::startInBackground(const std::filesystem::path& path, const std::string& msgId)
{
    m_amrFormat->startRecordAmr(path, msgId);
    bool stopNow;
    {
        // The flags change in one locked step, so a stop falls on one side of it: before, it left
        // m_needToStopRecord, which is taken here; after, it sees m_startRecordFinished and stops
        // the engine itself.
        std::lock_guard lock(m_startMutex);
        m_starting = false;
        stopNow = std::exchange(m_needToStopRecord, false);
        // Stays false when the stop is applied below, so a further stopRecord does not stop the
        // engine a second time.
        m_startRecordFinished = !stopNow;
    }
    if (stopNow)
        m_amrFormat->stopRecordAmr();
}

bool SpeechController::isStarting() const
{
    std::lock_guard lock(m_startMutex);
    return m_starting;
}

void SpeechController::stopRecord()
{
    {
        std::lock_guard lock(m_startMutex);
        if (!m_startRecordFinished) {
            m_needToStopRecord = true; // Applied by the start as soon as it returns.
            return;
        }
        // Uses up the finished start: a second stop takes the branch above and does not reach the
        // engine.
        m_startRecordFinished = false;
    }
    m_amrFormat->stopRecordAmr();
}

void SpeechController::stopRecord(std::string toUid, bool upLoad, std::optional<std::string> mailContent,
    kit::Value additionDict)
{
    // Stored before stopping, because the upload starts only in amrFormatRecordFinished, once the
    // length is known.
    m_toUid = std::move(toUid);
    m_upLoad = upLoad;
    m_mailContent = std::move(mailContent);
    m_additionDict = std::move(additionDict);
    stopRecord();
}

bool SpeechController::isRecording() const
{
    return m_amrFormat->isRecordingAmr();
}

void SpeechController::amrFormatRecordBegan(AmrFormat&, const std::string& identifier)
{
    tell(&SpeechControllerDelegate::speechRecordBegan, identifier);
}

void SpeechController::amrFormatRecord(AmrFormat&, const std::string& identifier, uint32_t changeTime, uint32_t volum)
{
    tell(&SpeechControllerDelegate::speechRecord, identifier, changeTime, volum);
}

void SpeechController::amrFormatRecordError(AmrFormat&, const std::string& identifier)
{
    // A report for another clip must not clear the flag of the current one, which would let
    // startPlay run during a recording.
    if (identifier == m_recordingId)
        m_isRealRecording = false;
    tell(&SpeechControllerDelegate::speechRecordError, identifier);
}

void SpeechController::amrFormatRecordFinished(AmrFormat&, const std::string& identifier, uint32_t amrLength)
{
    auto keepAlive = sharedSelf<SpeechController>(); // The owner may let go of this controller when told.
    if (identifier == m_recordingId)
        m_isRealRecording = false;
    tell(&SpeechControllerDelegate::speechRecordFinished, identifier, int(amrLength));
    // The owner has been told first, so if it deletes the file in that report, the upload ends in
    // "File not exist". A length of 999 is not uploaded, 1000 is; a failed start reports 0 and so
    // never gets here.
    if (m_upLoad && amrLength >= kMinimumUploadMs)
        upLoadSpeech(identifier, amrLength, m_toUid, m_mailContent, 0, m_additionDict);
}

// Playing

void SpeechController::startPlay(const std::string& msgId)
{
    // m_isRealRecording also covers the start and the wait for the final report. The request is
    // dropped without a report.
    if (m_isRealRecording || m_amrFormat->isRecordingAmr())
        return;
    // Replaces the id a pending download may be waiting to play, so that download no longer starts
    // by itself over this clip.
    m_preparePlayId = msgId;
    if (isPlaying())
        m_amrFormat->stopPlayAmr();
    m_amrFormat->startPlayAmr(speechFilePath(msgId).value_or(""), msgId);
}

void SpeechController::stopPlay()
{
    // Also calls off the automatic play of a download still under way, as didDownload compares its
    // id with this one.
    m_preparePlayId.clear();
    if (isPlaying())
        m_amrFormat->stopPlayAmr();
}

bool SpeechController::isPlaying() const
{
    return m_amrFormat->isPlayingAmr();
}

bool SpeechController::speechFileDelete(const std::string& msgId)
{
    if (isPlaying() && m_amrFormat->playIdentifier() == msgId)
        stopPlay();
    auto path = speechFilePath(msgId);
    return path && kit::FileManager::fileExists(*path) && !kit::FileManager::removeItem(*path).isError();
}

void SpeechController::amrFormatPlayBegan(AmrFormat&, const std::string& identifier)
{
    tell(&SpeechControllerDelegate::speechPlayBegan, identifier);
}

void SpeechController::amrFormatPlay(AmrFormat&, const std::string& identifier, uint32_t changeTime,
    uint32_t totallyTime)
{
    tell(&SpeechControllerDelegate::speechPlay, identifier, changeTime, totallyTime);
}

void SpeechController::amrFormatPlayFinished(AmrFormat&, const std::string& identifier)
{
    tell(&SpeechControllerDelegate::speechPlayFinished, identifier);
}

void SpeechController::amrFormatPlayError(AmrFormat&, const std::string& identifier)
{
    tell(&SpeechControllerDelegate::speechPlayError, identifier);
}

// Uploads and downloads

void SpeechController::upLoadSpeech(const std::string& msgId, uint32_t speechLength, const std::string& toUid,
    const std::optional<std::string>& mailContent, uint32_t self_pay, const kit::Value& additionDict)
{
    // A second request for a busy clip is ignored without a report; the running one will report
    // its end.
    if (actionIsProgressing(msgId))
        return;
    statTrackerEvent("VoiceUpload", "VoiceUpload");
    auto path = speechFilePath(msgId);
    if (!path || !kit::FileManager::fileExists(*path))
        return failUpload(msgId, { kNoReply, "File not exist" });
    auto request = SpeechRequests::upLoadSpeech(SpeechRequester::current(),
        { *path, speechLength, toUid, mailContent, self_pay, additionDict });
    auto action = TFHttpAsyncAction::create(request.url, std::move(request.dicParameters), std::move(request.fileInfo),
        weakSelf<SpeechController>());
    action->setTag(request.tag);
    // The id travels with the action: speechIdOf reads it back when the reply comes, and the queue
    // entry is removed by it.
    action->setDataObject(kit::Value(msgId));
    // The began report is made only for an action the queue has accepted.
    if (!m_actionQueue.addTFAction(std::move(action)))
        return;
    tell(&SpeechControllerDelegate::speechUploadBegan, msgId);
}

void SpeechController::downLoadSpeech(const std::string& msgId, const std::string& toUid, const std::string& boxType,
    bool autoPlay, bool overWrite)
{
    if (actionIsProgressing(msgId))
        return;
    m_preparePlayId = msgId;
    m_autoPlay = autoPlay;
    auto path = speechFilePath(msgId);
    if (!path)
        return failDownload(msgId, { kNoReply, kit::localized("chat_download_msgfail") });
    // A clip already on disk counts as downloaded: success is reported without a began report or a
    // request, and it may still play by itself.
    if (kit::FileManager::fileExists(*path) && !overWrite)
        return didDownload(msgId);
    auto request = SpeechRequests::downLoadSpeech(SpeechRequester::current(), msgId, toUid, boxType);
    auto action = VoiceDownload::create(request.url, std::move(request.dicParameters), msgId, *path,
        weakSelf<SpeechController>());
    if (!m_actionQueue.addTFAction(std::move(action)))
        return;
    tell(&SpeechControllerDelegate::speechDownloadBegan, msgId);
}

void SpeechController::tFHttpAsyncActionDidFinishWithInfo(TFHttpAsyncAction& action, const kit::Value& info)
{
    auto keepAlive = sharedSelf<SpeechController>();
    std::string msgId = speechIdOf(action);
    uint32_t tag = action.tag();
    // Removed before reporting, so the delegate can ask for the same clip again from within the
    // report without actionIsProgressing turning it away.
    m_actionQueue.removeTFAction(kit::Value(msgId)); // `action` may be gone from here on.
    // A download succeeds through the file path callback, so a download that ends here brought a
    // reply but no clip and counts as failed.
    if (tag == SpeechRequests::TAG_UPLOAD)
        didUpload(msgId, info);
    else
        failDownload(msgId, { kNoReply, kit::localized("chat_download_msgfail") });
}

void SpeechController::tFHttpAsyncActionDidFailWithError(TFHttpAsyncAction& action, const std::string& error)
{
    auto keepAlive = sharedSelf<SpeechController>();
    std::string msgId = speechIdOf(action);
    uint32_t tag = action.tag();
    m_actionQueue.removeTFAction(kit::Value(msgId));
    if (tag == SpeechRequests::TAG_UPLOAD)
        failUpload(msgId, { kNoReply, error });
    else
        failDownload(msgId, { kNoReply, error });
}

void SpeechController::tFHttpAsyncActionDidFinishDownloadingWithFilePath(TFHttpAsyncAction& action,
    const std::filesystem::path&)
{
    auto keepAlive = sharedSelf<SpeechController>();
    std::string msgId = speechIdOf(action);
    m_actionQueue.removeTFAction(kit::Value(msgId));
    didDownload(msgId);
}

// The file takes the service's id; without one (no `msgid` object), a fresh time-based id. When no
// owner listens the file keeps its id, as nobody could learn the new one.
void SpeechController::didUpload(const std::string& msgId, const kit::Value& reply)
{
    auto parsed = SpeechUploadReply::fromReply(reply);
    // Only 1 is success. A reply without a retcode parses as 0 and fails here.
    if (parsed.retcode != 1)
        return failUpload(msgId, { std::to_string(parsed.retcode), parsed.error });
    auto delegate = m_delegate.lock();
    if (!delegate)
        return;
    std::string newId = parsed.outboxId ? *parsed.outboxId : makeClipId(); // Each id made moves the next one on.
    auto from = speechFilePath(msgId);
    auto to = speechFilePath(newId);
    // An unchanged id needs no move; otherwise both ids must give a path and the move must
    // succeed.
    bool moved = newId == msgId || (from && to && !kit::FileManager::moveItem(*from, *to).isError());
    // Code "1" tells this case apart: the service took the clip, but its file could not take the
    // new id.
    if (!moved)
        return delegate->speechUploadFailed(*this, msgId, { "1", parsed.error });
    delegate->speechUploadSuccessed(*this, msgId, newId);
}

// Only the clip asked for last starts by itself: an earlier download that arrives later does not
// interrupt it.
void SpeechController::didDownload(const std::string& msgId)
{
    // Told before playing, so the delegate can prevent the automatic play by calling stopPlay in
    // this report.
    tell(&SpeechControllerDelegate::speechDownloadSuccessed, msgId);
    if (m_autoPlay && m_preparePlayId == msgId)
        startPlay(msgId);
}

void SpeechController::failUpload(const std::string& msgId, SpeechError error)
{
    tell(&SpeechControllerDelegate::speechUploadFailed, msgId, error);
}

void SpeechController::failDownload(const std::string& msgId, SpeechError error)
{
    tell(&SpeechControllerDelegate::speechDownloadFailed, msgId, error);
}

} // namespace zelmora
