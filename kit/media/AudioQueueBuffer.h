#pragma once

// One buffer of an audio queue: a fixed capacity and the number of bytes of it that hold audio.
// The queue owns its buffers; a buffer stays valid until the queue that allocated it is gone.

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace kit::media {

class AudioQueueBuffer {
public:
    explicit AudioQueueBuffer(uint32_t capacityBytes) : m_samples((capacityBytes + 1) / 2), m_capacity(capacityBytes) { }
    AudioQueueBuffer(const AudioQueueBuffer&) = delete;
    AudioQueueBuffer& operator=(const AudioQueueBuffer&) = delete;

    uint32_t audioDataBytesCapacity() const { return m_capacity; }
    // Bytes of audio in the buffer: set by an input queue when it hands the buffer back, and by the
    // owner before it enqueues a buffer on an output queue.
    uint32_t audioDataByteSize = 0;

    // The whole storage, as 16-bit samples.
    std::span<int16_t> sampleStorage() { return m_samples; }
    // The samples that audioDataByteSize covers.
    std::span<const int16_t> samples() const
    {
        return std::span<const int16_t>(m_samples).first(std::min<std::size_t>(audioDataByteSize / 2, m_samples.size()));
    }

private:
    std::vector<int16_t> m_samples;
    uint32_t m_capacity;
};

} // namespace kit::media
