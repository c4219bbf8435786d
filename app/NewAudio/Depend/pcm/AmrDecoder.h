#pragma once

// The AMR-NB decoder of the codec library: one stored frame, header byte first, becomes 160
// samples. Frames are always given as received (no bad-frame indication).

#include "NewAudio/Depend/pcm/AmrClipFormat.h"

#include <cstdint>
#include <span>

namespace zelmora {

class AmrDecoder {
public:
    AmrDecoder();
    ~AmrDecoder();
    AmrDecoder(const AmrDecoder&) = delete;
    AmrDecoder& operator=(const AmrDecoder&) = delete;

    // `frame` must hold the whole frame its header announces. Without a decoder state the samples
    // are silence.
    void decode(std::span<const uint8_t> frame, std::span<int16_t, AmrClipFormat::kFrameSamples> samples);

private:
    void* m_state;
};

} // namespace zelmora
