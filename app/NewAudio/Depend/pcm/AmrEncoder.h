#pragma once

// The AMR-NB encoder of the codec library: discontinuous transmission off, so silence is encoded
// as speech. One frame of 160 samples becomes one stored frame, header byte first.

#include "NewAudio/Depend/pcm/AmrClipFormat.h"

#include <array>
#include <cstdint>
#include <span>

namespace zelmora {

class AmrEncoder {
public:
    AmrEncoder();
    ~AmrEncoder();
    AmrEncoder(const AmrEncoder&) = delete;
    AmrEncoder& operator=(const AmrEncoder&) = delete;

    // The bytes written to `frame`; 0 without an encoder state.
    std::size_t encode(int mode, std::span<const int16_t, AmrClipFormat::kFrameSamples> samples,
        std::array<uint8_t, AmrClipFormat::kMaxFrameBytes>& frame);

private:
    void* m_state;
};

} // namespace zelmora
