#pragma once

// Recording a clip with a held button, the same on every screen that does it: a touch down asks
// for the microphone (refused: an alert), and recording begins when the finger is still on the
// button once the answer comes. Lifting the finger on the button keeps the clip when it lasts
// 1000 ms or more, else it goes with the "too short" tip; lifting it off the button (or a cancelled
// touch) drops the clip without a word, and the overlay warns while the finger is off. At 60 s the
// recording ends as a lift on the button would, and the finger's later lift is ignored. A lift
// before the recording has begun counts as too short. The file of a clip not kept is deleted.
//
// The owning screen holds the recorder and its speech controller and passes the controller's
// recording reports on to it; the host is held weakly. Main thread only.

#include "kit/foundation/Object.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kit::ui {
class Button;
}

namespace zelmora {

class ChatRecordView;
class ClipRecorderHost;
class SpeechController;

class ClipRecorder final : public kit::Object {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr uint32_t MIN_CLIP_MS = 1000;
    static constexpr uint32_t MAX_CLIP_SECONDS = 60;

    // Wires `button`'s touches. `uploadKept` asks the speech controller to upload a kept clip by
    // itself when the finger is lifted.
    static std::shared_ptr<ClipRecorder> create(std::weak_ptr<ClipRecorderHost> host,
        const std::shared_ptr<kit::ui::Button>& button, bool uploadKept);
    ClipRecorder(Private, std::weak_ptr<ClipRecorderHost> host, std::weak_ptr<kit::ui::Button> button, bool uploadKept);

    // Without a controller the button records nothing.
    void setSpeechController(std::shared_ptr<SpeechController> controller);

    // The button's touches.
    void startRecord();
    void beginRecord();
    void stopRecord();
    void exitRecord();
    void normalStatus();
    void deleteStatus();

    // The speech controller's recording reports.
    void recordBegan(const std::string& clipId);
    void recordProgress(uint32_t changeTime, uint32_t volum);
    void recordFinished(const std::string& clipId, int lengthMs);
    void recordFailed();

private:
    void wireButton(const std::shared_ptr<kit::ui::Button>& button);
    void permissionAnswered(bool granted);
    bool isCutShort() const { return m_stopped || m_exited; }

    std::weak_ptr<ClipRecorderHost> m_host;
    std::weak_ptr<kit::ui::Button> m_button;
    std::shared_ptr<SpeechController> m_speechController;
    std::shared_ptr<ChatRecordView> m_recordView;
    bool m_uploadKept = false;
    bool m_stopped = false;
    bool m_exited = false;
    bool m_timedOut = false;
    // The finger was lifted before the recording began: the clip is not kept.
    bool m_liftedEarly = false;
};

} // namespace zelmora
