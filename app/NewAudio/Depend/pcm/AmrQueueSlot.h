#pragma once

// Where a record of the voice engine keeps its audio queue, and how it makes and starts one. A
// queue ended from its own callback (the last frame played, the time limit reached) cannot wait
// for that callback to return, so it is kept aside: release() waits for it before the record may
// go away or start again.

#include "NewAudio/Depend/pcm/AmrClipFormat.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Log.h"
#include "kit/media/AudioQueue.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

namespace zelmora {

template<typename Queue>
class AmrQueueSlot {
public:
    static constexpr int kStartAttempts = 4;
    static constexpr std::chrono::milliseconds kStartRetryDelay { 200 };

    AmrQueueSlot() = default;
    AmrQueueSlot(const AmrQueueSlot&) = delete;
    AmrQueueSlot& operator=(const AmrQueueSlot&) = delete;
    ~AmrQueueSlot() { release(); }

    std::shared_ptr<Queue> get() const
    {
        std::lock_guard lock(m_mutex);
        return m_queue;
    }
    void set(std::shared_ptr<Queue> queue)
    {
        std::lock_guard lock(m_mutex);
        m_queue = std::move(queue);
    }

    // The queue held, or a new one for 8 kHz mono speech calling `callback` when none is held.
    kit::Result<std::shared_ptr<Queue>> open(kit::media::AudioQueue::Callback callback)
    {
        if (auto queue = get())
            return queue;
        auto created = Queue::create(kit::media::AudioStreamFormat::linearPcm16(AmrClipFormat::kSampleRate, 1),
            std::move(callback));
        if (created.isError()) {
            kit::log::error(kit::format("ERROR: AudioQueueNew failed: %ld", created.error().code));
            return created.error();
        }
        set(created.value());
        return created.value();
    }

    // Starts the queue, trying again 200 ms after a failure, four times at most: the number of
    // attempts it took, or the last failure's code (negative).
    static int startWithRetries(kit::media::AudioQueue& queue, const char* direction)
    {
        for (int attempt = 1;; ++attempt) {
            auto started = queue.start();
            if (!started.isError())
                return attempt;
            int code = started.error().code;
            kit::log::warning(kit::format("%s: AudioQueueStart: %ld", direction, code));
            if (attempt == kStartAttempts) {
                kit::log::error(kit::format("AudioQueueStart failed: %ld", code));
                return code < 0 ? code : -code;
            }
            std::this_thread::sleep_for(kStartRetryDelay);
        }
    }

    // Takes the queue out (nothing when another thread took it first), keeping it aside.
    std::shared_ptr<Queue> take()
    {
        std::lock_guard lock(m_mutex);
        if (m_queue)
            m_ended = m_queue;
        return std::move(m_queue);
    }
    // Disposes of the queue; from its own callback this takes effect when the callback returns.
    void dispose()
    {
        if (auto queue = take())
            queue->dispose();
    }
    // Disposes of every queue held and waits for their callbacks. Never from a queue's callback.
    void release()
    {
        dispose();
        std::shared_ptr<Queue> ended;
        {
            std::lock_guard lock(m_mutex);
            ended = std::move(m_ended);
        }
        if (ended)
            ended->dispose();
    }

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<Queue> m_queue;
    std::shared_ptr<Queue> m_ended;
};

} // namespace zelmora
