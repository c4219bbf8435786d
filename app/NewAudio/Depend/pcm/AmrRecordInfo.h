#pragma once

// The recording direction of the voice engine. Capture runs on the input queue's thread: every
// 640-byte buffer (40 ms) is cut into 20 ms frames that go into the ring, and the input level is
// updated from them. One encoder thread per recording drains the ring into 12.2 kbit/s frames
// appended to the clip file, and once capture has ended and the ring is empty it closes the file
// and reports the clip finished with its length. Capture ends by a stop, at the 60-second limit,
// or after an interruption; whichever way, the clip so far is complete and reported once.
//
// Threads: a recording is started on the caller's thread (it may wait for the previous encoder and
// for start retries); stop and interrupt may come from any thread; the reports are made on the
// capture thread (time and level) and the encoder thread (finished), and on the starting thread
// when the ring could not be allocated (finished with length 0, as no encoder runs).

#include "NewAudio/Depend/pcm/AmrEncoder.h"
#include "NewAudio/Depend/pcm/AmrFile.h"
#include "NewAudio/Depend/pcm/AmrFrameRing.h"
#include "NewAudio/Depend/pcm/AmrQueueSlot.h"

#include "kit/media/AudioInputQueue.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

namespace zelmora {

class AmrRecordInfo {
public:
    static constexpr uint32_t kLimitMs = 60000;
    static constexpr uint32_t kBufferBytes = 640;
    static constexpr int kBufferCount = 3;

    struct Reports {
        std::function<void(uint32_t ms, uint32_t level)> timeChanged;
        std::function<void(uint32_t lengthMs)> finished;
    };

    explicit AmrRecordInfo(AmrFrameRing::Allocator ringAllocator = {});
    ~AmrRecordInfo();
    AmrRecordInfo(const AmrRecordInfo&) = delete;
    AmrRecordInfo& operator=(const AmrRecordInfo&) = delete;

    // Starts recording into a new file at `path` (any file there is replaced). 0, or the code of
    // the step that failed; after a failure the clip is reported finished with length 0.
    int startRecordAmrFile(const std::filesystem::path& path, int mode, Reports reports);
    // Ends capture; the length recorded becomes the clip's length. Once per recording.
    void stopRecordAmrFile();
    // Ends capture at the time captured so far, through one more capture callback.
    void interrupt();
    // Waits until the encoder of the last recording has ended.
    void waitingCompressThreadFinish();

    // From the start until capture has ended and the encoder has taken every frame.
    bool isRecording() const;

private:
    int openCapture();
    int failStart(int code);
    void captureCallback(kit::media::AudioQueue& queue, kit::media::AudioQueueBuffer& buffer);
    uint32_t takeFrames(std::span<const int16_t> samples);
    void compress();
    void releaseAmrInfo();

    int m_mode = 0;
    AmrQueueSlot<kit::media::AudioInputQueue> m_queue;
    std::mutex m_threadMutex;
    std::thread m_thread;
    AmrFile m_fdout;
    std::atomic<uint32_t> m_recordTimeMsec { 0 }; // The limit; the recorded length once capture has ended.
    std::atomic<uint32_t> m_recordTimeMsecCur { 0 };
    std::unique_ptr<AmrEncoder> m_encoder;
    std::atomic<uint32_t> m_curRecordPower { 0 };
    AmrFrameRing m_tAudioBuf;
    std::atomic<bool> m_done { true };
    std::atomic<bool> m_stopped { true }; // Capture of the current recording has been ended.
    Reports m_reports;
};

} // namespace zelmora
