/*
 * Stands between the chat screen, the clip recorder and the speech controller, turning their
 * callbacks into changes of chat rows. A recording report goes from the speech controller through
 * this object to the recorder, whose host calls then create, complete or remove the message.
 * Uploads and downloads are listed by clip id before their result is due, and the result report
 * takes the messages from the list and updates their rows. Playback is tracked apart from that, by
 * the clip last tapped and the clip now playing. The screen is held weakly, so each use locks it
 * first.
 */
#include "Chat/ChatVoiceSend.h"

#include "Chat/ChatDataController.h"
#include "Chat/ChatInputBar.h"
#include "Chat/ChatInputController.h"
#include "Chat/ChatViewController.h"
#include "Common/ShareData.h"
#include "Modal/ChatMessage.h"
#include "NewAudio/ClipRecorder.h"
#include "NewAudio/SpeechController.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/Value.h"
#include "kit/ui/Animation.h"
#include "kit/ui/Button.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableView.h"

namespace zelmora {

namespace {

constexpr const char* kThreeSpaces = "   ";

} // namespace

std::shared_ptr<ChatVoiceSend> ChatVoiceSend::create(std::weak_ptr<ChatViewController> screen)
{
    // The delegate and the recorder are wired here, not in the constructor, because both are given
    // weak references to an object that a shared_ptr must already own. The screen's input bar has
    // to exist by now, as its record button is fetched; with the screen gone the recorder gets a
    // null button.
    auto voice = std::make_shared<ChatVoiceSend>(Private {}, std::move(screen));
    voice->m_speechController->setDelegate(voice->weakSelf<ChatVoiceSend>());
    auto owner = voice->m_screen.lock();
    auto button = owner ? owner->input()->containerView()->recordButton() : nullptr;
    // A kept clip is uploaded by the speech controller as soon as the finger is lifted.
    voice->m_recorder = ClipRecorder::create(voice->weakSelf<ChatVoiceSend>(), button, true);
    voice->m_recorder->setSpeechController(voice->m_speechController);
    return voice;
}

ChatVoiceSend::ChatVoiceSend(Private, std::weak_ptr<ChatViewController> screen)
    : m_screen(std::move(screen))
    , m_speechController(SpeechController::create())
{
}

void ChatVoiceSend::attach(bool attached)
{
    if (attached) {
        m_speechController->setDelegate(weakSelf<ChatVoiceSend>());
        return;
    }
    // Playback stops while this object is still the delegate, so a report made during the stop can
    // still put the playing row's status back.
    stopPlay();
    m_speechController->setDelegate({});
}

// MARK: Recording

std::shared_ptr<kit::ui::View> ChatVoiceSend::recordingOverlayParent()
{
    auto screen = m_screen.lock();
    return screen ? screen->view() : nullptr;
}

void ChatVoiceSend::showRecordingWait(const std::string& text)
{
    if (auto screen = m_screen.lock())
        screen->showWaitingView(text);
}

void ChatVoiceSend::closeRecordingWait()
{
    if (auto screen = m_screen.lock())
        screen->closeWaitingAlertView();
}

void ChatVoiceSend::showRecordingTip(const std::string& text)
{
    if (auto screen = m_screen.lock())
        screen->showFailedAlert(text);
}

std::string ChatVoiceSend::clipAddressee()
{
    auto screen = m_screen.lock();
    return std::to_string(screen ? screen->peerUid() : 0);
}

void ChatVoiceSend::recordingWillBegin()
{
    // The bar stays locked until recordingEnded unlocks it, so the two calls must come in pairs.
    setNavigationBarTouchable(false);
    stopPlay();
}

void ChatVoiceSend::setNavigationBarTouchable(bool touchable)
{
    auto screen = m_screen.lock();
    if (auto navigation = screen ? screen->navigationController() : nullptr)
        navigation->navigationBar()->setUserInteractionEnabled(touchable);
}

void ChatVoiceSend::recordingBegan(const std::string& clipId)
{
    auto screen = m_screen.lock();
    if (!screen)
        return;
    if (auto hub = ChatViewController::hub())
        hub->notifyBeginVoiceTo(screen->peerUid());
    // The clip id serves as the message's id for now: clipKept, clipDropped and the upload reports
    // find the message by it, until speechUploadSuccessed puts the service's id in its place.
    auto message = std::make_shared<ChatMessage>();
    message->friendUid = screen->peerUid();
    message->msgId = clipId;
    message->isAck = true;
    message->isRead = true;
    message->createdAt = ChatViewController::wholeSecondsNow();
    message->msgType = ChatMessage::kVoiceType;
    message->msgStatus = ChatMessage::kStatusSending;
    message->content = kThreeSpaces;
    m_uploads.add(message); // The speech controller uploads a kept clip by itself.
    screen->appendChatMessage(message);
}

void ChatVoiceSend::recordingEnded()
{
    auto screen = m_screen.lock();
    if (auto hub = screen ? ChatViewController::hub() : nullptr)
        hub->notifyEndVoiceTo(screen->peerUid());
    setNavigationBarTouchable(true);
}

// The upload is under way.
void ChatVoiceSend::clipKept(const std::string& clipId, int lengthMs)
{
    // Uses waiting and not take, because the upload's report still has to find these messages. The
    // length is kept as decimal text in milliseconds, 4200 becoming "4200", which upload() parses
    // again.
    for (const auto& message : m_uploads.waiting(clipId))
        message->attachmentData = std::to_string(lengthMs);
}

void ChatVoiceSend::clipDropped(const std::string& clipId)
{
    auto screen = m_screen.lock();
    // Taken before the screen is checked, so a dropped clip leaves the list even when the screen
    // has gone.
    auto messages = m_uploads.take(clipId);
    if (!screen || messages.empty())
        return;
    // The row is looked up anew for each message, since every removal shifts the rows below it.
    for (const auto& message : messages)
        screen->removeChatMessageAt(screen->rowOf(*message));
    screen->scrollToLastRow(kit::ui::TableViewScrollPosition::None, true);
    screen->myTableView()->reloadData();
}

void ChatVoiceSend::speechRecordBegan(SpeechController&, const std::string& msgId)
{
    // The speech controller reports to this object, not to the recorder, so the recording reports
    // are handed on here and in the three methods below.
    m_recorder->recordBegan(msgId);
}

void ChatVoiceSend::speechRecord(SpeechController&, const std::string&, uint32_t changeTime, uint32_t volum)
{
    m_recorder->recordProgress(changeTime, volum);
}

void ChatVoiceSend::speechRecordFinished(SpeechController&, const std::string& msgId, int speechLength)
{
    m_recorder->recordFinished(msgId, speechLength);
}

void ChatVoiceSend::speechRecordError(SpeechController&, const std::string&)
{
    m_recorder->recordFailed();
}

// MARK: Uploads

void ChatVoiceSend::upload(const std::shared_ptr<ChatMessage>& message)
{
    // A negative length is raised to 0 before the cast; -1 would otherwise turn into 4294967295.
    auto length = static_cast<uint32_t>(std::max(0, kit::intValueOfText(message->attachmentData)));
    // Listed before the upload starts, so that even a report made during the call finds its
    // message.
    m_uploads.add(message);
    m_speechController->upLoadSpeech(message->msgId, length, std::to_string(message->friendUid), std::nullopt, 0,
        kit::Value());
}

std::vector<std::shared_ptr<ChatMessage>> ChatVoiceSend::shownOf(
    std::vector<std::shared_ptr<ChatMessage>> messages) const
{
    auto screen = m_screen.lock();
    // Without a screen every message is dropped. The upload reports rely on this: their loops use
    // the screen without a null check, because the list is empty when it is gone.
    std::erase_if(messages, [&](const auto& message) { return !screen || screen->rowOf(*message) < 0; });
    return messages;
}

void ChatVoiceSend::speechUploadSuccessed(SpeechController&, const std::string& msgId, const std::string& newMsgId)
{
    auto screen = m_screen.lock();
    for (const auto& message : shownOf(m_uploads.take(msgId))) {
        // The new id and status are set before the message goes to the hub, so it is handed over
        // under the service's id and as delivered.
        message->msgId = newMsgId;
        message->msgStatus = ChatMessage::kStatusDelivered;
        if (auto hub = ChatViewController::hub())
            hub->addChatMsg(*message);
        int index = screen->rowOf(*message);
        screen->redrawRow(index);
        screen->reloadRow(index, kit::ui::TableViewRowAnimation::None);
    }
}

void ChatVoiceSend::speechUploadFailed(SpeechController&, const std::string& msgId, const SpeechError& error)
{
    auto screen = m_screen.lock();
    for (const auto& message : shownOf(m_uploads.take(msgId))) {
        uploadFailedAlert(error);
        screen->markSendFailed(message);
        screen->reloadRow(screen->rowOf(*message), kit::ui::TableViewRowAnimation::None);
    }
}

void ChatVoiceSend::uploadFailedAlert(const SpeechError& error)
{
    auto screen = m_screen.lock();
    // The caller must make sure the screen is alive, as it is used unchecked here.
    int code = kit::intValueOfText(error.retcode);
    if (code == 1)
        return screen->showSucessAlert(kit::localized("mail_sent_sucessful"));
    if (code == -98)
        return screen->nofityNeedBuyVoiceSevice();
    // Both ends belong to the range: -115 looks up "send_mail_-115", while -131 gets the general
    // failure text.
    if (code >= -130 && code <= -111)
        return screen->showFailedAlert(kit::localized(kit::format("send_mail_%d", code)));
    screen->showFailedAlert(kit::localized("mail_sent_failed"));
}

// MARK: Playing and fetching

// A clip whose id names no file (a received one without an id) cannot be asked for: the service
// knows it by no other name.
void ChatVoiceSend::download(const std::shared_ptr<ChatMessage>& message, bool autoPlay)
{
    if (!m_speechController->speechFilePath(message->msgId))
        return failDownload(*message);
    m_downloads.add(message);
    auto& shareData = ShareData::sharedInstance();
    // The uid passed is the signed-in member's own, whereas upload() passes the partner's.
    m_speechController->downLoadSpeech(message->msgId, std::to_string(shareData.currentUid()), "inbox", autoPlay, true);
}

void ChatVoiceSend::failDownload(ChatMessage& message)
{
    auto screen = m_screen.lock();
    if (!screen)
        return;
    screen->showFailedAlert(kit::localized("chat_download_msgfail"));
    screen->refreshChatView(message, ChatMessage::kStatusFailed);
}

void ChatVoiceSend::playAudioWithChatMessage(const std::shared_ptr<ChatMessage>& message)
{
    // Read before stopPlay, because a finish report made during the stop clears m_playing and a
    // second tap would then start the clip again.
    bool wasPlaying = m_playing.lock() == message;
    stopPlay();
    if (wasPlaying)
        return; // A second tap stops the clip.
    // Set before playing or fetching starts, since speechPlayBegan and speechPlayError match their
    // clip id against it.
    m_toPlay = message;
    // An own clip is played without looking for its file or status. A received one needs its file
    // and must not be marked failed; if it is, it is fetched again even when the file exists.
    bool playable = message->isAck
        || (message->msgStatus != ChatMessage::kStatusFailed
            && m_speechController->speechFileExistsAtPath(message->msgId));
    if (playable)
        return m_speechController->startPlay(message->msgId);
    download(message, true);
}

void ChatVoiceSend::stopPlay()
{
    m_speechController->stopPlay();
}

void ChatVoiceSend::deleteClip(const std::string& msgId)
{
    (void)m_speechController->speechFileDelete(msgId);
}

void ChatVoiceSend::setStatus(const std::vector<std::shared_ptr<ChatMessage>>& messages, int32_t status)
{
    auto screen = m_screen.lock();
    for (const auto& message : messages) {
        if (screen)
            screen->refreshChatView(*message, status);
    }
}

// The clip the member tapped last, when it is the one the report is about.
std::shared_ptr<ChatMessage> ChatVoiceSend::tapped(const std::weak_ptr<ChatMessage>& which,
    const std::string& msgId) const
{
    auto message = which.lock();
    return message && message->msgId == msgId ? message : nullptr;
}

void ChatVoiceSend::speechPlayBegan(SpeechController&, const std::string& msgId)
{
    auto message = tapped(m_toPlay, msgId);
    // Becomes empty when the report is about another clip than the one last tapped. The separate
    // status for a failed clip remembers the failure: 2 turns into 4 here and back into 2 in
    // speechPlayFinished.
    m_playing = message;
    if (message)
        setStatus({ message },
            message->msgStatus == ChatMessage::kStatusFailed ? ChatViewController::kStatusFailedPlaying
                                                             : ChatViewController::kStatusPlaying);
}

void ChatVoiceSend::speechPlayFinished(SpeechController&, const std::string& msgId)
{
    // Matched against the playing clip, not the tapped one, because a tap on another clip may
    // already have changed m_toPlay. The exchange empties m_playing even if the ids differ.
    auto message = tapped(std::exchange(m_playing, {}), msgId);
    if (message)
        setStatus({ message },
            message->msgStatus == ChatViewController::kStatusFailedPlaying ? ChatMessage::kStatusFailed
                                                                           : ChatMessage::kStatusDelivered);
}

void ChatVoiceSend::speechPlayError(SpeechController&, const std::string& msgId)
{
    m_playing.reset();
    // Matched against the tapped clip, since playing can fail before speechPlayBegan has set
    // m_playing.
    if (auto message = tapped(m_toPlay, msgId))
        setStatus({ message }, ChatMessage::kStatusFailed);
}

void ChatVoiceSend::speechDownloadBegan(SpeechController&, const std::string& msgId)
{
    // The messages stay listed here; the success or failure report takes them.
    setStatus(m_downloads.waiting(msgId), ChatMessage::kStatusSending);
}

void ChatVoiceSend::speechDownloadSuccessed(SpeechController&, const std::string& msgId)
{
    setStatus(m_downloads.take(msgId), ChatMessage::kStatusDelivered);
}

void ChatVoiceSend::speechDownloadFailed(SpeechController&, const std::string& msgId, const SpeechError&)
{
    // Shown once per report, however many messages were waiting for the clip.
    if (auto screen = m_screen.lock())
        screen->showFailedAlert(kit::localized("chat_download_msgfail"));
    setStatus(m_downloads.take(msgId), ChatMessage::kStatusFailed);
}

} // namespace zelmora
