#pragma once

// The audio queues of the stand-in: an input queue records from the microphone into the buffers
// its owner enqueues, an output queue plays the buffers its owner enqueues on the loudspeaker (the
// devices AudioDevices names when the queue starts). Each queue has a thread of its own, on which
// it hands every finished buffer to its owner's callback: an input buffer full of sound, or an
// output buffer that has been played and may be filled again. The callback may enqueue, stop or
// dispose of the queue.
//
// Stopping "after queued buffers" ends capture at once, and the input queue then hands back each
// buffer it still holds, empty, so that its owner learns that recording has ended; an output queue
// plays what it holds, without calling back. Stopping immediately keeps the buffers queued for a
// later start. After dispose() no callback runs: from another thread it waits until a callback in
// progress has returned; from the queue's own callback it takes effect when that callback returns.
//
// A queue lives until it is disposed, even when its owner lets go of it first.

#include "kit/foundation/Result.h"
#include "kit/media/AudioDevice.h"
#include "kit/media/AudioQueueBuffer.h"
#include "kit/media/AudioStreamFormat.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kit::media {

// The stand-in's own error codes.
enum AudioQueueError : int32_t {
    kAudioQueueErrorUnsupportedFormat = -1001,
    kAudioQueueErrorInvalidBuffer = -1002,
    kAudioQueueErrorDisposed = -1003,
    kAudioQueueErrorNoDevice = -1004,
    kAudioQueueErrorInvalidParameter = -1005,
};

class AudioQueue : public std::enable_shared_from_this<AudioQueue> {
public:
    using Callback = std::function<void(AudioQueue& queue, AudioQueueBuffer& buffer)>;
    enum class StopMode { Immediately, AfterQueuedBuffers };

    virtual ~AudioQueue();
    AudioQueue(const AudioQueue&) = delete;
    AudioQueue& operator=(const AudioQueue&) = delete;

    Result<AudioQueueBuffer*> allocateBuffer(uint32_t capacityBytes);
    Status enqueueBuffer(AudioQueueBuffer& buffer);
    Status start();
    void stop(StopMode mode);
    void dispose();

    bool isRunning() const;
    const AudioStreamFormat& format() const { return m_format; }

protected:
    enum class Direction { Input, Output };
    struct Private {
        explicit Private() = default;
    };
    AudioQueue(Private, Direction direction, const AudioStreamFormat& format, Callback callback);

    template<typename Queue>
    static Result<std::shared_ptr<Queue>> make(const AudioStreamFormat& format, Callback callback)
    {
        if (!format.isSupportedByStandIn())
            return makeError("unsupported audio format", kAudioQueueErrorUnsupportedFormat);
        if (!callback)
            return makeError("an audio queue needs a callback", kAudioQueueErrorInvalidParameter);
        auto queue = std::make_shared<Queue>(Private {}, format, std::move(callback));
        queue->startThread();
        return queue;
    }

private:
    enum class Phase { Stopped, Running, Flushing, Disposed };

    void startThread();
    void runLoop();
    void serve(AudioQueueBuffer& buffer, std::unique_lock<std::mutex>& lock);
    void flush(AudioQueueBuffer& buffer, std::unique_lock<std::mutex>& lock);
    bool waitUntilPlayed(uint64_t framesAfterBuffer, std::unique_lock<std::mutex>& lock);
    void deliver(AudioQueueBuffer& buffer, std::unique_lock<std::mutex>& lock);
    bool ownsBuffer(const AudioQueueBuffer& buffer) const; // The caller holds m_mutex.
    uint64_t framesIn(const AudioQueueBuffer& buffer) const;

    const Direction m_direction;
    const AudioStreamFormat m_format;
    const Callback m_callback;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    Phase m_phase = Phase::Stopped;
    std::vector<std::unique_ptr<AudioQueueBuffer>> m_buffers;
    std::deque<AudioQueueBuffer*> m_queued;
    std::shared_ptr<AudioInputDevice> m_input;   // Taken at start.
    std::shared_ptr<AudioOutputDevice> m_output; // Taken at start.
    AudioPace m_pace = AudioPace::Clock;
    double m_startedAt = 0;   // kit::Clock's monotonic time of the last start.
    uint64_t m_framesServed = 0; // Since the last start.

    std::mutex m_joinMutex;
    std::thread m_thread;
};

} // namespace kit::media
