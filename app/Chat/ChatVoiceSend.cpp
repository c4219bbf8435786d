#include "Chat/ChatVoiceSend.h"

#include "Chat/ChatDataController.h"
#include "Chat/ChatInputBar.h"
#include "Chat/ChatInputController.h"
#include "Chat/ChatViewController.h"
#include "Common/ShareData.h"
#include "Modal/ChatMessage.h"
#include "NewAudio/ChatRecordView.h"
#include "NewAudio/SpeechController.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Value.h"
#include "kit/media/AudioSession.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Animation.h"
#include "kit/ui/Button.h"
#include "kit/ui/Device.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableView.h"

namespace zelmora {

namespace {

constexpr const char* kThreeSpaces = "   ";

bool isVersion7OrLater()
{
    return kit::ui::foundationVersionNumber() > kit::ui::FoundationVersionNumber6_1;
}

} // namespace

std::shared_ptr<ChatVoiceSend> ChatVoiceSend::create(std::weak_ptr<ChatViewController> screen)
{
    auto voice = std::make_shared<ChatVoiceSend>(Private {}, std::move(screen));
    voice->m_speechController->setDelegate(voice->weakSelf<ChatVoiceSend>());
    if (auto owner = voice->m_screen.lock())
        voice->wireRecordButton(owner->input()->containerView()->recordButton());
    return voice;
}

ChatVoiceSend::ChatVoiceSend(Private, std::weak_ptr<ChatViewController> screen)
    : m_screen(std::move(screen))
    , m_speechController(SpeechController::create())
    , m_recordView(ChatRecordView::create())
{
}

void ChatVoiceSend::wireRecordButton(const std::shared_ptr<kit::ui::Button>& button)
{
    using kit::ui::ControlEvent;
    auto on = [&button, weak = weakSelf<ChatVoiceSend>()](ControlEvent event, void (ChatVoiceSend::*operation)()) {
        button->addTarget(event, [weak, operation] {
            if (auto self = weak.lock())
                (self.get()->*operation)();
        });
    };
    on(ControlEvent::TouchDown, &ChatVoiceSend::startRecord);
    on(ControlEvent::TouchUpInside, &ChatVoiceSend::stopRecord);
    on(ControlEvent::TouchUpOutside | ControlEvent::TouchCancel, &ChatVoiceSend::exitRecord);
    on(ControlEvent::TouchDragEnter, &ChatVoiceSend::normalStatus);
    on(ControlEvent::TouchDragExit, &ChatVoiceSend::deleteStatus);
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

void ChatVoiceSend::startRecord()
{
    auto screen = m_screen.lock();
    if (!screen)
        return;
    screen->showWaitingView(kit::localized("chat_prepare"));
    if (!isVersion7OrLater())
        return beginRecord();
    // The answer may come on another thread: it is acted on on the main one.
    kit::media::AudioSession::shared().requestRecordPermission([weak = weakSelf<ChatVoiceSend>()](bool granted) {
        kit::RunLoop::main().post([weak, granted] {
            if (auto self = weak.lock())
                self->permissionAnswered(granted);
        });
    });
}

void ChatVoiceSend::permissionAnswered(bool granted)
{
    auto screen = m_screen.lock();
    if (!screen)
        return;
    if (granted && screen->input()->containerView()->recordButton()->isHighlighted())
        return beginRecord();
    screen->closeWaitingAlertView();
    if (granted)
        return;
    auto alert = kit::ui::AlertView::create(kit::localized("chat_record_permission_title"),
        kit::localized("chat_record_permission_msg"), {}, kit::localized("photo_empty_avatar_cancel"));
    alert->show();
}

void ChatVoiceSend::beginRecord()
{
    setNavigationBarTouchable(false);
    stopPlay();
    m_recordStoped = m_recordExited = m_recordTimeOut = false;
    m_speechController->startRecord();
}

void ChatVoiceSend::stopRecord()
{
    auto screen = m_screen.lock();
    if (m_recordTimeOut || !screen)
        return;
    m_recordStoped = true;
    m_speechController->stopRecord(std::to_string(screen->peerUid()), true, std::nullopt, kit::Value());
}

void ChatVoiceSend::exitRecord()
{
    if (m_recordTimeOut)
        return;
    m_recordExited = true;
    m_speechController->stopRecord({}, false, std::nullopt, kit::Value());
}

void ChatVoiceSend::normalStatus()
{
    m_recordView->normalStatus();
}

void ChatVoiceSend::deleteStatus()
{
    m_recordView->deleteStatus();
}

void ChatVoiceSend::setNavigationBarTouchable(bool touchable)
{
    auto screen = m_screen.lock();
    if (auto navigation = screen ? screen->navigationController() : nullptr)
        navigation->navigationBar()->setUserInteractionEnabled(touchable);
}

void ChatVoiceSend::speechRecordBegan(SpeechController&, const std::string& msgId)
{
    auto screen = m_screen.lock();
    if (!screen)
        return;
    screen->closeWaitingAlertView();
    if (m_recordStoped || m_recordExited) {
        screen->showFailedAlert(kit::localized("chat_record_time_notenough"));
        return;
    }
    m_recordView->showInView(screen->view());
    if (auto hub = ChatViewController::hub())
        hub->notifyBeginVoiceTo(screen->peerUid());
    auto message = std::make_shared<ChatMessage>();
    message->friendUid = screen->peerUid();
    message->msgId = msgId;
    message->isAck = true;
    message->isRead = true;
    message->createdAt = ChatViewController::wholeSecondsNow();
    message->msgType = ChatMessage::kVoiceType;
    message->msgStatus = ChatMessage::kStatusSending;
    message->content = kThreeSpaces;
    screen->appendChatMessage(message);
}

void ChatVoiceSend::speechRecord(SpeechController&, const std::string&, uint32_t changeTime, uint32_t volum)
{
    if (m_recordTimeOut)
        return;
    if (changeTime / 1000 < MAX_CLIP_SECONDS)
        return m_recordView->refreshWithTime(changeTime, volum);
    // The limit ends the recording as a release would; the finger's later release is ignored.
    stopRecord();
    m_recordTimeOut = true;
}

void ChatVoiceSend::speechRecordFinished(SpeechController&, const std::string& msgId, int speechLength)
{
    auto screen = m_screen.lock();
    if (!screen)
        return;
    m_recordView->close();
    if (auto hub = ChatViewController::hub())
        hub->notifyEndVoiceTo(screen->peerUid());
    setNavigationBarTouchable(true);
    auto message = screen->messageWithId(msgId);
    if (!message)
        return;
    message->attachmentData = std::to_string(speechLength);
    if (!m_recordExited && speechLength >= static_cast<int>(MIN_CLIP_MS))
        return; // The upload is under way.
    screen->removeChatMessageAt(screen->chatMessageArrayIndex(msgId));
    screen->scrollToLastRow(kit::ui::TableViewScrollPosition::None, true);
    screen->myTableView()->reloadData();
    if (!m_recordExited)
        screen->showFailedAlert(kit::localized("chat_record_time_notenough"));
}

void ChatVoiceSend::speechRecordError(SpeechController&, const std::string&)
{
    if (auto screen = m_screen.lock())
        screen->closeWaitingAlertView();
    setNavigationBarTouchable(true);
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
