#pragma once

// The voice clip engine: records speech from the microphone into an AMR-NB clip file (see
// AmrClipFormat), reporting the time captured and the input level, and plays such files back,
// reporting the time played. Recording and playing keep separate records (AmrRecordInfo and
// AmrPlayInfo).
//
// Every report reaches the delegate on the main thread, queued in the order it was made, and names
// the clip it is about, so a late report of one clip never passes for another's. Reports go to
// the engine that made them and are dropped once it is gone.
//
// Interruptions: the audio session's listener posts the named event "interruptionListener" when an
// interruption begins; every engine then ends its recording, and the clip so far stays on disk and
// is reported finished as usual. Playback takes no notice of interruptions.
//
// Threads: startRecordAmr and stopRecordAmr may be called on any thread (a start can block while
// the previous clip's encoder finishes and while the audio queue's start is retried); everything
// else on the main thread.

#include "NewAudio/AmrFormatDelegate.h"
#include "NewAudio/Depend/pcm/AmrPlayInfo.h"
#include "NewAudio/Depend/pcm/AmrRecordInfo.h"

#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Object.h"
#include "kit/media/AudioSession.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace kit::media {
class AudioPlayer;
}

namespace zelmora {

class AmrFormat final : public kit::Object {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr const char* kInterruptionListener = "interruptionListener";

    static std::shared_ptr<AmrFormat> create();
    explicit AmrFormat(Private);
    ~AmrFormat() override;

    void startRecordAmr(const std::filesystem::path& path, const std::string& identifier);
    void stopRecordAmr();
    bool isRecordingAmr() const { return m_recordInfo.isRecording(); }
    void startPlayAmr(const std::filesystem::path& path, const std::string& identifier);
    void stopPlayAmr();
    bool isPlayingAmr() const { return m_playInfo.isPlaying(); }

    // Sets and activates the session's category when it differs from the one this engine set last.
    void changeSession(kit::media::AudioSessionCategory category);
    void recordInterrupted();
    void waitingCompressThreadFinish() { m_recordInfo.waitingCompressThreadFinish(); }

    // The length in ms of the clip file at `path`; -1 when it is no clip.
    static int64_t getAmrTimeMsLength(const std::filesystem::path& path);

    void setDelegate(std::weak_ptr<AmrFormatDelegate> delegate) { m_delegate = std::move(delegate); }
    std::string playIdentifier() const;

private:
    void initAudioSession();
    void toMain(std::function<void(AmrFormat&)> step) const;
    AmrRecordInfo::Reports recordReports(const std::string& identifier) const;
    AmrPlayInfo::Reports playReports(const std::string& identifier) const;

    template<typename... Args>
    void tellDelegate(void (AmrFormatDelegate::*report)(AmrFormat&, const std::string&, Args...),
        const std::string& identifier, Args... args)
    {
        if (auto delegate = m_delegate.lock())
            ((*delegate).*report)(*this, identifier, args...);
    }

    void recordBegin(const std::string& identifier);
    void recordError(const std::string& identifier);
    void setRecordTime(const std::string& identifier, uint32_t ms, uint32_t level);
    void recordFinish(const std::string& identifier, uint32_t length);
    void playBegin(const std::string& identifier);
    void playError(const std::string& identifier);
    void setPlayTime(const std::string& identifier, uint32_t played, uint32_t total);
    void playFinish(const std::string& identifier);
    void playEndSound();

    std::weak_ptr<AmrFormat> m_weakSelf; // Set once by create(); copied by worker threads.
    std::weak_ptr<AmrFormatDelegate> m_delegate;
    AmrRecordInfo m_recordInfo;
    AmrPlayInfo m_playInfo;
    std::atomic<kit::media::AudioSessionCategory> m_category { kit::media::AudioSessionCategory::None };
    mutable std::mutex m_identifierMutex;
    std::string m_playIdentifier;
    std::shared_ptr<kit::media::AudioPlayer> m_audioPlayer;
    kit::ObserverToken m_interruptionObserver; // Last: removed first.
};

} // namespace zelmora
