#pragma once

// The chat screen's voice clips: recording with the record button (held down to talk, released
// inside to send, dragged out or cancelled to abandon, stopped at 60 seconds), uploading the clip
// and sending it to the peer, playing clips and fetching the peer's.
//
// A clip's message appears with status 1 when the recording has begun; a recording under 1000 ms
// is removed with the "too short" alert, an abandoned one silently. After the upload the message
// takes the service's id, is stored and shows done; a failed upload shows its alert and status 2.
// Playing shows status 3 (4 for a failed clip) until the end. A received clip without an id cannot
// be fetched: it shows the download failure at once. Reports of the speech controller come on the
// main thread, by clip id; they reach the rows they were asked for. Main thread only.

#include "Chat/PendingChatMessages.h"
#include "NewAudio/ClipRecorderHost.h"
#include "NewAudio/SpeechControllerDelegate.h"
#include "kit/foundation/Object.h"

#include <memory>
#include <string>
#include <vector>

namespace kit::ui {
class Button;
}

namespace zelmora {

class ChatMessage;
class ChatViewController;
class ClipRecorder;
class SpeechController;

class ChatVoiceSend final : public kit::Object, public SpeechControllerDelegate, public ClipRecorderHost {
    struct Private {
        explicit Private() = default;
    };

public:
    // Wires the record button of the screen's input bar.
    static std::shared_ptr<ChatVoiceSend> create(std::weak_ptr<ChatViewController> screen);
    ChatVoiceSend(Private, std::weak_ptr<ChatViewController> screen);

    // The screen is shown (or goes): the speech controller reports to it (or playback stops and it
    // reports to nobody).
    void attach(bool attached);

    // The record button.
    const std::shared_ptr<ClipRecorder>& recorder() const { return m_recorder; }

    void upload(const std::shared_ptr<ChatMessage>& message);
    void download(const std::shared_ptr<ChatMessage>& message, bool autoPlay);
    void playAudioWithChatMessage(const std::shared_ptr<ChatMessage>& message);
    void stopPlay();
    void deleteClip(const std::string& msgId);

    void speechRecordBegan(SpeechController&, const std::string& msgId) override;
    void speechRecord(SpeechController&, const std::string& msgId, uint32_t changeTime, uint32_t volum) override;
    void speechRecordFinished(SpeechController&, const std::string& msgId, int speechLength) override;
    void speechRecordError(SpeechController&, const std::string& msgId) override;
    void speechPlayBegan(SpeechController&, const std::string& msgId) override;
    void speechPlayFinished(SpeechController&, const std::string& msgId) override;
    void speechPlayError(SpeechController&, const std::string& msgId) override;
    void speechUploadSuccessed(SpeechController&, const std::string& msgId, const std::string& newMsgId) override;
    void speechUploadFailed(SpeechController&, const std::string& msgId, const SpeechError& error) override;
    void speechDownloadBegan(SpeechController&, const std::string& msgId) override;
    void speechDownloadSuccessed(SpeechController&, const std::string& msgId) override;
    void speechDownloadFailed(SpeechController&, const std::string& msgId, const SpeechError& error) override;

    std::shared_ptr<kit::ui::View> recordingOverlayParent() override;
    void showRecordingWait(const std::string& text) override;
    void closeRecordingWait() override;
    void showRecordingTip(const std::string& text) override;
    std::string clipAddressee() override;
    void recordingWillBegin() override;
    void recordingBegan(const std::string& clipId) override;
    void recordingEnded() override;
    void clipKept(const std::string& clipId, int lengthMs) override;
    void clipDropped(const std::string& clipId) override;

private:
    void setNavigationBarTouchable(bool touchable);
    void setStatus(const std::vector<std::shared_ptr<ChatMessage>>& messages, int32_t status);
    void uploadFailedAlert(const SpeechError& error);
    void failDownload(ChatMessage& message);
    std::vector<std::shared_ptr<ChatMessage>> shownOf(std::vector<std::shared_ptr<ChatMessage>> messages) const;
    std::shared_ptr<ChatMessage> tapped(const std::weak_ptr<ChatMessage>& which, const std::string& msgId) const;

    std::weak_ptr<ChatViewController> m_screen;
    std::shared_ptr<SpeechController> m_speechController;
    std::shared_ptr<ClipRecorder> m_recorder;
    // The speech controller reports by clip id; these say which rows a report is about.
    PendingChatMessages m_uploads;
    PendingChatMessages m_downloads;
    std::weak_ptr<ChatMessage> m_toPlay;
    std::weak_ptr<ChatMessage> m_playing;
};

} // namespace zelmora
