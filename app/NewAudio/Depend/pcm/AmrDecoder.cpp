/*
 * Wraps one decoder state of the codec library, created and released with the object.
 */
#include "NewAudio/Depend/pcm/AmrDecoder.h"

#include <opencore-amrnb/interf_dec.h>

#include <algorithm>

namespace zelmora {

AmrDecoder::AmrDecoder()
    : m_state(Decoder_Interface_init())
{
}

AmrDecoder::~AmrDecoder()
{
    if (m_state)
        Decoder_Interface_exit(m_state);
}

void AmrDecoder::decode(std::span<const uint8_t> frame, std::span<int16_t, AmrClipFormat::kFrameSamples> samples)
{
    // The library is told no length, so it would read past the end of a frame shorter than its
    // header announces.
    if (!m_state || frame.empty() || frame.size() < 1u + AmrClipFormat::payloadBytes(frame[0])) {
        std::fill(samples.begin(), samples.end(), int16_t(0));
        return;
    }
    Decoder_Interface_Decode(m_state, frame.data(), samples.data(), 0);
}

} // namespace zelmora
