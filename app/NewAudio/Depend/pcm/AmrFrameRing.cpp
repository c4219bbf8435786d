/*
 * Keeps frames in a circle of fixed slots under one mutex, with a condition variable on which the
 * consumer sleeps until a frame or the end arrives. The consumer calls waitFront, works on the
 * frame in place without the lock, then calls pop. This suits a single consumer, as a second would
 * be given the same front frame.
 */
#include "NewAudio/Depend/pcm/AmrFrameRing.h"

#include <algorithm>
#include <new>

namespace zelmora {

namespace {

std::unique_ptr<int16_t[]> allocateSamples(std::size_t samples)
{
    // Lack of memory gives a null pointer, not an exception, so allocate can answer false.
    return std::unique_ptr<int16_t[]>(new (std::nothrow) int16_t[samples]);
}

} // namespace

AmrFrameRing::AmrFrameRing(std::size_t slots, Allocator allocator)
    : m_slots(slots)
    , m_allocator(allocator ? std::move(allocator) : Allocator(allocateSamples))
{
}

bool AmrFrameRing::allocate()
{
    std::lock_guard lock(m_mutex);
    if (!m_buf && m_slots > 0)
        m_buf = m_allocator(m_slots * AmrClipFormat::kFrameSamples);
    return m_buf != nullptr;
}

bool AmrFrameRing::hasStorage() const
{
    std::lock_guard lock(m_mutex);
    return m_buf != nullptr;
}

void AmrFrameRing::release()
{
    std::lock_guard lock(m_mutex);
    m_buf.reset();
    m_iCur = m_n = 0;
}

void AmrFrameRing::reset()
{
    std::lock_guard lock(m_mutex);
    m_iCur = m_n = 0;
}

bool AmrFrameRing::put(Frame frame)
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_buf || m_n == m_slots)
            return false;
        // The first free slot: with 3000 slots, the front at 2998 and 5 waiting, it is (2998 + 5)
        // % 3000 = 3.
        std::size_t slot = (m_iCur + m_n) % m_slots;
        std::copy(frame.begin(), frame.end(), m_buf.get() + slot * AmrClipFormat::kFrameSamples);
        ++m_n;
    }
    m_changed.notify_one();
    return true;
}

std::optional<AmrFrameRing::Frame> AmrFrameRing::waitFront(const std::atomic<bool>& done)
{
    std::unique_lock lock(m_mutex);
    // Frames still waiting when `done` is set are handed out before the answer becomes nothing.
    m_changed.wait(lock, [&] { return (m_n > 0 && m_buf) || done.load(); });
    if (m_n == 0 || !m_buf)
        return std::nullopt;
    return Frame(m_buf.get() + m_iCur * AmrClipFormat::kFrameSamples, AmrClipFormat::kFrameSamples);
}

void AmrFrameRing::pop()
{
    std::lock_guard lock(m_mutex);
    if (m_n == 0)
        return;
    m_iCur = (m_iCur + 1) % m_slots;
    --m_n;
}

void AmrFrameRing::wake()
{
    {
        std::lock_guard lock(m_mutex); // A waiter between its check and its sleep must not miss this.
    }
    m_changed.notify_all();
}

std::size_t AmrFrameRing::waiting() const
{
    std::lock_guard lock(m_mutex);
    return m_n;
}

} // namespace zelmora
