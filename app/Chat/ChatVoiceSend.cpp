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
    auto message = std::make_shared<ChatMessage>();
    message->friendUid = screen->peerUid();
    message->msgId = clipId;
    message->isAck = true;
    message->isRead = true;
    message->createdAt = ChatViewController::wholeSecondsNow();
    message->msgType = ChatMessage::kVoiceType;
    message->msgStatus = ChatMessage::kStatusSending;
    message->content = kThreeSpaces;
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
    auto screen = m_screen.lock();
    if (auto message = screen ? screen->messageWithId(clipId) : nullptr)
        message->attachmentData = std::to_string(lengthMs);
}

void ChatVoiceSend::clipDropped(const std::string& clipId)
{
    auto screen = m_screen.lock();
    if (!screen || !screen->messageWithId(clipId))
        return;
    screen->removeChatMessageAt(screen->chatMessageArrayIndex(clipId));
    screen->scrollToLastRow(kit::ui::TableViewScrollPosition::None, true);
    screen->myTableView()->reloadData();
}

void ChatVoiceSend::speechRecordBegan(SpeechController&, const std::string& msgId)
{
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
    auto length = static_cast<uint32_t>(std::max(0, kit::intValueOfText(message->attachmentData)));
    m_speechController->upLoadSpeech(message->msgId, length, std::to_string(message->friendUid), std::nullopt, 0,
        kit::Value());
}

void ChatVoiceSend::speechUploadSuccessed(SpeechController&, const std::string& msgId, const std::string& newMsgId)
{
    auto screen = m_screen.lock();
    auto message = screen ? screen->messageWithId(msgId) : nullptr;
    if (!message)
        return;
    message->msgId = newMsgId;
    message->msgStatus = ChatMessage::kStatusDelivered;
    if (auto hub = ChatViewController::hub())
        hub->addChatMsg(*message);
    int index = screen->chatMessageArrayIndex(newMsgId);
    screen->redrawRow(index);
    screen->reloadRow(index, kit::ui::TableViewRowAnimation::None);
}

void ChatVoiceSend::speechUploadFailed(SpeechController&, const std::string& msgId, const SpeechError& error)
{
    auto screen = m_screen.lock();
    auto message = screen ? screen->messageWithId(msgId) : nullptr;
    if (!message)
        return;
    uploadFailedAlert(error);
    screen->markSendFailed(message);
    screen->reloadRow(screen->chatMessageArrayIndex(msgId), kit::ui::TableViewRowAnimation::None);
}

void ChatVoiceSend::uploadFailedAlert(const SpeechError& error)
{
    auto screen = m_screen.lock();
    int code = kit::intValueOfText(error.retcode);
    if (code == 1)
        return screen->showSucessAlert(kit::localized("mail_sent_sucessful"));
    if (code == -98)
        return screen->nofityNeedBuyVoiceSevice();
    if (code >= -130 && code <= -111)
        return screen->showFailedAlert(kit::localized(kit::format("send_mail_%d", code)));
    screen->showFailedAlert(kit::localized("mail_sent_failed"));
}

// MARK: Playing and fetching

void ChatVoiceSend::download(const std::shared_ptr<ChatMessage>& message, bool autoPlay)
{
    auto& shareData = ShareData::sharedInstance();
    m_speechController->downLoadSpeech(message->msgId, std::to_string(shareData.currentUid()), "inbox", autoPlay, true);
}

void ChatVoiceSend::playAudioWithChatMessage(const std::shared_ptr<ChatMessage>& message)
{
    bool wasPlaying = message->msgId == m_currentPlayingMsgId;
    stopPlay();
    if (wasPlaying)
        return; // A second tap stops the clip.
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

void ChatVoiceSend::setStatus(const std::string& msgId, int32_t status)
{
    if (auto screen = m_screen.lock())
        screen->refreshChatView(msgId, status, -1);
}

void ChatVoiceSend::speechPlayBegan(SpeechController&, const std::string& msgId)
{
    auto screen = m_screen.lock();
    auto message = screen ? screen->messageWithId(msgId) : nullptr;
    m_currentPlayingMsgId = msgId;
    if (message)
        setStatus(msgId,
            message->msgStatus == ChatMessage::kStatusFailed ? ChatViewController::kStatusFailedPlaying
                                                             : ChatViewController::kStatusPlaying);
}

void ChatVoiceSend::speechPlayFinished(SpeechController&, const std::string& msgId)
{
    auto screen = m_screen.lock();
    auto message = screen ? screen->messageWithId(msgId) : nullptr;
    m_currentPlayingMsgId.clear();
    if (message)
        setStatus(msgId,
            message->msgStatus == ChatViewController::kStatusFailedPlaying ? ChatMessage::kStatusFailed
                                                                           : ChatMessage::kStatusDelivered);
}

void ChatVoiceSend::speechPlayError(SpeechController&, const std::string& msgId)
{
    m_currentPlayingMsgId.clear();
    setStatus(msgId, ChatMessage::kStatusFailed);
}

void ChatVoiceSend::speechDownloadBegan(SpeechController&, const std::string& msgId)
{
    setStatus(msgId, ChatMessage::kStatusSending);
}

void ChatVoiceSend::speechDownloadSuccessed(SpeechController&, const std::string& msgId)
{
    setStatus(msgId, ChatMessage::kStatusDelivered);
}

void ChatVoiceSend::speechDownloadFailed(SpeechController&, const std::string& msgId, const SpeechError&)
{
    if (auto screen = m_screen.lock())
        screen->showFailedAlert(kit::localized("chat_download_msgfail"));
    setStatus(msgId, ChatMessage::kStatusFailed);
}

} // namespace zelmora
