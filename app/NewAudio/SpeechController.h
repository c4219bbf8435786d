#pragma once

// The one way screens handle voice clips: record a clip under a fresh id, play a clip by id,
// delete it, upload it to the service and download one by message id, each step reported to the
// delegate. Each screen that handles voice owns a controller.
//
// Clip files live in the signed-in member's "Speech" folder as "<id>.amr": the time-based id of a
// clip recorded here (all digits), or the service's message id of an uploaded or downloaded clip.
// An empty id, or one that is no safe file name, names no file: nothing is recorded, played,
// uploaded or asked for under it.
//
// Recording: idle -> starting (the start runs on a thread of its own, as it may wait for the
// previous clip's encoder and for start retries) -> recording -> ending (the encoder drains) ->
// idle (finished or error report). A stop asked for while starting is remembered and applied as
// soon as the start returns, so it is never lost. A clip of 1000 ms or more is uploaded by itself
// when the owner asked for that with stopRecord(toUid, upLoad, ...).
//
// A clip its owner does not keep (too short, dragged off) is the owner's to delete. A clip whose
// recording is still under way when the controller goes away can reach no owner, so the
// controller deletes it.
//
// Ownership: the owning screen holds the controller; the controller holds its engine and request
// queue; the delegate is held weakly. While a start runs, its thread holds the controller too and
// lets go of it on the main thread.

#include "Connect/HttpAsyncActionQueue.h"
#include "Connect/TFHttpAsyncActionDelegate.h"
#include "NewAudio/AmrFormatDelegate.h"
#include "NewAudio/SpeechControllerDelegate.h"

#include "kit/foundation/Object.h"
#include "kit/foundation/Value.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace zelmora {

class AmrFormat;

class SpeechController final : public kit::Object, public AmrFormatDelegate, public TFHttpAsyncActionDelegate {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr uint32_t kMinimumUploadMs = 1000;

    static std::shared_ptr<SpeechController> create();
    explicit SpeechController(Private);
    ~SpeechController() override;

    void startRecord();
    void stopRecord();
    void stopRecord(std::string toUid, bool upLoad, std::optional<std::string> mailContent, kit::Value additionDict);
    bool isRecording() const;

    void upLoadSpeech(const std::string& msgId, uint32_t speechLength, const std::string& toUid,
        const std::optional<std::string>& mailContent, uint32_t self_pay, const kit::Value& additionDict);
    void downLoadSpeech(const std::string& msgId, const std::string& toUid, const std::string& boxType, bool autoPlay,
        bool overWrite);

    void startPlay(const std::string& msgId);
    void stopPlay();
    bool isPlaying() const;

    // Stops the clip first when it is playing; true when its file was removed.
    bool speechFileDelete(const std::string& msgId);
    std::optional<std::filesystem::path> speechFilePath(const std::string& msgId) const;
    bool speechFileExistsAtPath(const std::string& msgId) const;
    bool actionIsProgressing(const std::string& msgId) const;
    // The label defaults to the event; without an event nothing is logged.
    static void statTrackerEvent(const std::optional<std::string>& event, const std::optional<std::string>& label = {});
    // The time in seconds since 1970 with six decimals, without the point.
    static std::string makeClipId();

    void setDelegate(std::weak_ptr<SpeechControllerDelegate> delegate) { m_delegate = std::move(delegate); }

private:
    template<typename... Params, typename... Args>
    void tell(void (SpeechControllerDelegate::*report)(SpeechController&, Params...), Args&&... args)
    {
        if (auto delegate = m_delegate.lock())
            ((*delegate).*report)(*this, std::forward<Args>(args)...);
    }

    void startInBackground(const std::filesystem::path& path, const std::string& msgId);
    bool isStarting() const;
    void failUpload(const std::string& msgId, SpeechError error);
    void failDownload(const std::string& msgId, SpeechError error);
    void didUpload(const std::string& msgId, const kit::Value& reply);
    void didDownload(const std::string& msgId);
    void deleteAbandonedClip();

    void amrFormatRecordBegan(AmrFormat&, const std::string& identifier) override;
    void amrFormatRecordError(AmrFormat&, const std::string& identifier) override;
    void amrFormatRecord(AmrFormat&, const std::string& identifier, uint32_t changeTime, uint32_t volum) override;
    void amrFormatRecordFinished(AmrFormat&, const std::string& identifier, uint32_t amrLength) override;
    void amrFormatPlayBegan(AmrFormat&, const std::string& identifier) override;
    void amrFormatPlayError(AmrFormat&, const std::string& identifier) override;
    void amrFormatPlay(AmrFormat&, const std::string& identifier, uint32_t changeTime, uint32_t totallyTime) override;
    void amrFormatPlayFinished(AmrFormat&, const std::string& identifier) override;

    void tFHttpAsyncActionDidFailWithError(TFHttpAsyncAction& action, const std::string& error) override;
    void tFHttpAsyncActionDidFinishWithInfo(TFHttpAsyncAction& action, const kit::Value& info) override;
    void tFHttpAsyncActionDidFinishDownloadingWithFilePath(TFHttpAsyncAction& action,
        const std::filesystem::path& path) override;

    std::weak_ptr<SpeechControllerDelegate> m_delegate;
    std::shared_ptr<AmrFormat> m_amrFormat;
    HttpAsyncActionQueue m_actionQueue;
    std::string m_toUid;
    std::optional<std::string> m_mailContent;
    std::string m_preparePlayId;
    bool m_upLoad = false;
    bool m_autoPlay = false;
    // Shared with the start's thread.
    mutable std::mutex m_startMutex;
    bool m_starting = false;
    bool m_startRecordFinished = false;
    bool m_needToStopRecord = false;
    // From startRecord until the clip's finished or error report.
    bool m_isRealRecording = false;
    std::string m_recordingId;
    kit::Value m_additionDict;
};

} // namespace zelmora
