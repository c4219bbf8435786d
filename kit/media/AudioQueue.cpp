/*
 * Runs each queue as a small state machine on its own thread. Owners change the phase or add
 * buffers under m_mutex and signal m_wake; runLoop() takes the buffers in order and either serves
 * them at the pace of the clock or flushes them. The mutex is released around device calls and
 * callbacks, so code after such a call must expect the phase and the devices to have changed.
 * Disposed is final: start() refuses it, stop() ignores it, and the thread ends when it sees it.
 */
#include "kit/media/AudioQueue.h"

#include "kit/foundation/Clock.h"
#include "kit/media/AudioDevices.h"

#include <algorithm>
#include <chrono>

namespace kit::media {

namespace {

// How often a queue waiting for its sound to pass looks at the clock again: a test's manual clock
// moves without telling anyone.
constexpr double kClockPollSeconds = 0.002;

} // namespace

AudioQueue::AudioQueue(Private, Direction direction, const AudioStreamFormat& format, Callback callback)
    : m_direction(direction)
    , m_format(format)
    , m_callback(std::move(callback))
{
}

// Runs once the queue's thread has let go of the queue, so the thread is ending or has ended.
AudioQueue::~AudioQueue()
{
    std::lock_guard join(m_joinMutex);
    if (!m_thread.joinable())
        return;
    // The thread's closure may hold the last reference, and then this runs on that very thread,
    // which cannot join itself. Leaving the thread joinable would end the process when m_thread is
    // destroyed.
    if (m_thread.get_id() == std::this_thread::get_id())
        m_thread.detach();
    else
        m_thread.join();
}

// The thread holds the queue until it is disposed, so that an owner may let go of it at any time,
// even from within its callback.
void AudioQueue::startThread()
{
    // shared_from_this() needs a shared_ptr that already exists, so make() calls this after
    // make_shared and the constructor does not.
    m_thread = std::thread([self = shared_from_this()] { self->runLoop(); });
}

Result<AudioQueueBuffer*> AudioQueue::allocateBuffer(uint32_t capacityBytes)
{
    std::lock_guard lock(m_mutex);
    if (m_phase == Phase::Disposed)
        return makeError("the audio queue is disposed", kAudioQueueErrorDisposed);
    if (capacityBytes < m_format.bytesPerFrame)
        return makeError("an audio buffer needs room for a frame", kAudioQueueErrorInvalidBuffer);
    // Each buffer has its own allocation, so the pointer handed out stays valid when the vector
    // grows.
    m_buffers.push_back(std::make_unique<AudioQueueBuffer>(capacityBytes));
    return m_buffers.back().get();
}

Status AudioQueue::enqueueBuffer(AudioQueueBuffer& buffer)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_phase == Phase::Disposed)
            return makeError("the audio queue is disposed", kAudioQueueErrorDisposed);
        // A buffer handed to the callback has already left m_queued, so the callback may enqueue
        // it again.
        bool queued = std::find(m_queued.begin(), m_queued.end(), &buffer) != m_queued.end();
        if (!ownsBuffer(buffer) || queued || buffer.audioDataByteSize > buffer.audioDataBytesCapacity())
            return makeError("not a free buffer of this queue", kAudioQueueErrorInvalidBuffer);
        m_queued.push_back(&buffer);
    }
    m_wake.notify_all();
    return ok();
}

Status AudioQueue::start()
{
    auto input = m_direction == Direction::Input ? AudioDevices::shared().input() : nullptr;
    auto output = m_direction == Direction::Output ? AudioDevices::shared().output() : nullptr;
    {
        std::lock_guard lock(m_mutex);
        if (m_phase == Phase::Disposed)
            return makeError("the audio queue is disposed", kAudioQueueErrorDisposed);
        // Asked before the device and phase checks, so a pending failure is spent even by a start
        // that would find the queue running or without a device.
        if (auto code = AudioDevices::shared().takeStartFailure())
            return makeError("the audio device refused to start", *code);
        if (!input && !output)
            return makeError("no audio device", kAudioQueueErrorNoDevice);
        if (m_phase == Phase::Running)
            return ok();
        m_input = std::move(input);
        m_output = std::move(output);
        m_pace = m_input ? m_input->pace() : m_output->pace();
        m_phase = Phase::Running;
        // The due times count from here, so the start time and the frame count must be reset
        // together.
        m_startedAt = Clock::current().monotonic();
        m_framesServed = 0;
    }
    m_wake.notify_all();
    return ok();
}

void AudioQueue::stop(StopMode mode)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_phase != Phase::Running && m_phase != Phase::Flushing)
            return;
        // Stopping immediately during a flush cuts the flush short, and the buffers not yet
        // reached stay queued.
        m_phase = mode == StopMode::Immediately ? Phase::Stopped : Phase::Flushing;
    }
    m_wake.notify_all();
}

void AudioQueue::dispose()
{
    {
        std::lock_guard lock(m_mutex);
        m_phase = Phase::Disposed;
        m_queued.clear();
    }
    m_wake.notify_all();
    std::lock_guard join(m_joinMutex);
    // m_mutex is free by now, since the thread needs it to see the Disposed phase and end. On the
    // queue's own thread the join is left out, as a thread cannot join itself.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

bool AudioQueue::isRunning() const
{
    std::lock_guard lock(m_mutex);
    return m_phase == Phase::Running || m_phase == Phase::Flushing;
}

void AudioQueue::runLoop()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        // Flushing wakes the thread even with nothing queued, so that the phase can settle to
        // Stopped.
        m_wake.wait(lock, [this] {
            return m_phase == Phase::Disposed || m_phase == Phase::Flushing
                || (m_phase == Phase::Running && !m_queued.empty());
        });
        if (m_phase == Phase::Disposed)
            return;
        if (m_queued.empty()) { // Flushed to the last buffer.
            m_phase = Phase::Stopped;
            continue;
        }
        AudioQueueBuffer* buffer = m_queued.front();
        m_queued.pop_front();
        if (m_phase == Phase::Flushing)
            flush(*buffer, lock);
        else
            serve(*buffer, lock);
    }
}

// A buffer is served once its stretch of sound has passed: the microphone has heard it, or the
// loudspeaker has played it.
void AudioQueue::serve(AudioQueueBuffer& buffer, std::unique_lock<std::mutex>& lock)
{
    uint64_t frames = framesIn(buffer);
    if (!waitUntilPlayed(m_framesServed + frames, lock)) {
        // The wait ended early because the phase changed; in a flush this buffer goes the same way
        // as those behind it.
        if (m_phase == Phase::Flushing)
            flush(buffer, lock);
        else if (m_phase == Phase::Stopped)
            m_queued.push_front(&buffer); // Kept for the next start.
        // For a disposed queue the buffer is just dropped from the order; m_buffers still owns it.
        return;
    }
    // Counted before the lock is released: a stop and a new start during the device call reset the
    // count, and adding later would charge these frames to the new start.
    m_framesServed += frames;
    // Local references keep the devices alive while unlocked, when a new start() may replace the
    // members.
    auto input = m_input;
    auto output = m_output;
    // For example, 4096 bytes of stereo make 1024 frames and 2048 samples, which just fill the
    // storage.
    std::size_t samples = std::size_t(frames) * m_format.channelsPerFrame;
    lock.unlock();
    if (input)
        input->read(buffer.sampleStorage().first(samples));
    else
        output->write(buffer.samples());
    lock.lock();
    if (input)
        buffer.audioDataByteSize = uint32_t(frames * m_format.bytesPerFrame);
    deliver(buffer, lock);
}

void AudioQueue::flush(AudioQueueBuffer& buffer, std::unique_lock<std::mutex>& lock)
{
    // An empty buffer tells the owner that recording has ended; no sound is read for it.
    if (m_direction == Direction::Input) {
        buffer.audioDataByteSize = 0;
        return deliver(buffer, lock);
    }
    auto output = m_output;
    lock.unlock();
    output->write(buffer.samples());
    lock.lock();
}

bool AudioQueue::waitUntilPlayed(uint64_t framesAfterBuffer, std::unique_lock<std::mutex>& lock)
{
    // Without pacing a buffer is due at once, provided that the queue still runs.
    if (m_pace == AudioPace::Unpaced)
        return m_phase == Phase::Running;
    // Reckoned from the start and not from the previous buffer, so delays do not add up. At 8000
    // frames a second, with 800 served and 800 in this buffer, it is due 0.2 seconds after the
    // start.
    double due = m_startedAt + double(framesAfterBuffer) / m_format.sampleRate;
    while (m_phase == Phase::Running) {
        double now = Clock::current().monotonic();
        if (now >= due)
            return true;
        m_wake.wait_for(lock, std::chrono::duration<double>(std::min(due - now, kClockPollSeconds)));
    }
    return false;
}

void AudioQueue::deliver(AudioQueueBuffer& buffer, std::unique_lock<std::mutex>& lock)
{
    // The queue may have been disposed of while the device was called without the lock.
    if (m_phase == Phase::Disposed)
        return;
    lock.unlock();
    m_callback(*this, buffer);
    lock.lock();
}

bool AudioQueue::ownsBuffer(const AudioQueueBuffer& buffer) const
{
    return std::any_of(m_buffers.begin(), m_buffers.end(), [&](const auto& owned) { return owned.get() == &buffer; });
}

uint64_t AudioQueue::framesIn(const AudioQueueBuffer& buffer) const
{
    // An input buffer counts by the room it has, an output buffer by the audio in it. Division
    // drops a partial frame: 4097 bytes of mono give 2048 frames.
    uint32_t bytes = m_direction == Direction::Input ? buffer.audioDataBytesCapacity() : buffer.audioDataByteSize;
    return bytes / m_format.bytesPerFrame;
}

} // namespace kit::media
