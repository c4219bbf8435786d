#pragma once

// The ring of captured 20 ms frames between the capture callback, which adds frames behind the
// last one waiting, and the encoder thread, which encodes the oldest where it lies and frees its
// slot only afterwards, so capture never writes into the slot being encoded. 3000 slots hold a
// whole 60-second clip: the encoder may fall behind by a clip without a frame being lost.
// Safe from any thread.

#include "NewAudio/Depend/pcm/AmrClipFormat.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>

namespace zelmora {

class AmrFrameRing {
public:
    static constexpr std::size_t kSlots = 3000;
    using Frame = std::span<const int16_t, AmrClipFormat::kFrameSamples>;
    // Storage for a number of samples, or nothing when there is none to be had.
    using Allocator = std::function<std::unique_ptr<int16_t[]>(std::size_t samples)>;

    explicit AmrFrameRing(std::size_t slots = kSlots, Allocator allocator = {});

    // Allocates the slots unless they are held already; false when no storage could be had.
    bool allocate();
    bool hasStorage() const;
    // Frees the slots; the frames still waiting are lost.
    void release();
    // Forgets every waiting frame; the slots are kept.
    void reset();

    // Copies the frame into the ring; false (the frame is dropped) without slots or when full.
    bool put(Frame frame);
    // The oldest waiting frame, waiting for one while `done` is false; nothing once `done` is set
    // and no frame waits. The frame stays in its slot until pop().
    std::optional<Frame> waitFront(const std::atomic<bool>& done);
    void pop();
    // Wakes a waitFront() to look at `done` again.
    void wake();
    std::size_t waiting() const;

private:
    const std::size_t m_slots;
    const Allocator m_allocator;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::unique_ptr<int16_t[]> m_buf;
    std::size_t m_iCur = 0; // Slot of the oldest waiting frame.
    std::size_t m_n = 0;    // Frames waiting.
};

} // namespace zelmora
