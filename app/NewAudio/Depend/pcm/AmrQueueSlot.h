#pragma once

// Where a record of the voice engine keeps its audio queue. A queue ended from its own callback
// (the last frame played, the time limit reached) cannot wait for that callback to return, so it
// is kept aside: release() waits for it before the record may go away or start again.

#include <memory>
#include <mutex>

namespace zelmora {

template<typename Queue>
class AmrQueueSlot {
public:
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
