#pragma once

// The playing direction of the voice engine. Playback decodes the clip frame by frame into three
// 1600-byte buffers (five frames, 100 ms each) that the output queue plays in turn; each played
// buffer comes back on the queue's thread and is filled again. When no frame is left and the
// buffers still queued have been played (so the end of a clip is heard, not cut off), playback
// ends: the files are closed, the time played becomes the total and the end is reported, once,
// whether the clip ran out or playback was stopped.
//
// The start fills the three buffers on the caller's thread before the queue starts, so the time
// played counts only the frames decoded after them (about 300 ms ahead of what is heard). A clip
// holding only the magic has no frame for the first fill: playback ends during its start, whose
// result is then an error.

#include "NewAudio/Depend/pcm/AmrClipReader.h"
#include "NewAudio/Depend/pcm/AmrDecoder.h"
#include "NewAudio/Depend/pcm/AmrQueueSlot.h"

#include "kit/media/AudioOutputQueue.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>

namespace zelmora {

class AmrPlayInfo {
public:
    static constexpr uint32_t kBufferBytes = 1600;
    static constexpr int kBufferCount = 3;
    static constexpr int kFramesPerBuffer = 5;

    struct Reports {
        // Only while reportsProgress() is on.
        std::function<void(uint32_t played, uint32_t total)> timeChanged;
        std::function<void()> finished;
    };

    AmrPlayInfo() = default;
    ~AmrPlayInfo();
    AmrPlayInfo(const AmrPlayInfo&) = delete;
    AmrPlayInfo& operator=(const AmrPlayInfo&) = delete;

    // Ends a playback still running, then starts playing the clip. 0, or a negative code: -2 for
    // no path, -3 for a file that is no clip, or the code of the audio step that failed.
    int startPlayAmrFile(const std::filesystem::path& path, Reports reports);
    void stopPlayAmrFile();

    void setReportsProgress(bool on) { m_reportsProgress = on; }
    bool isPlaying() const { return m_playTimeMsecCur < m_playTimeMsec; }

private:
    int openOutput();
    int prime(kit::media::AudioOutputQueue& queue);
    void playCallback(kit::media::AudioQueue& queue, kit::media::AudioQueueBuffer& buffer);
    void fillBuffer(kit::media::AudioQueue& queue, kit::media::AudioQueueBuffer& buffer);
    int decodeFrames(kit::media::AudioQueueBuffer& buffer);
    void endOfPlayback();
    int failStart(int code);
    void releaseAmrInfo();

    AmrQueueSlot<kit::media::AudioOutputQueue> m_queue;
    std::mutex m_fileMutex; // The clip is read by the queue's thread and closed by any.
    AmrClipReader m_fdin;
    std::atomic<uint32_t> m_playTimeMsec { 0 };
    std::atomic<uint32_t> m_playTimeMsecCur { 0 };
    std::unique_ptr<AmrDecoder> m_decoder;
    std::atomic<int> m_queuedBuffers { 0 }; // Enqueued and not played yet.
    std::atomic<bool> m_done { true };
    std::atomic<bool> m_reportsProgress { false };
    Reports m_reports;
};

} // namespace zelmora
