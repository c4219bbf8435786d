/*
 * Wraps one encoder state of the codec library, created and released with the object.
 */
#include "NewAudio/Depend/pcm/AmrEncoder.h"

#include <opencore-amrnb/interf_enc.h>

namespace zelmora {

AmrEncoder::AmrEncoder()
    : m_state(Encoder_Interface_init(0))
{
}

AmrEncoder::~AmrEncoder()
{
    if (m_state)
        Encoder_Interface_exit(m_state);
}

std::size_t AmrEncoder::encode(int mode, std::span<const int16_t, AmrClipFormat::kFrameSamples> samples,
    std::array<uint8_t, AmrClipFormat::kMaxFrameBytes>& frame)
{
    // MR475 to MR122 are modes 0 to 7; for a mode outside them nothing is written to `frame`.
    if (!m_state || mode < MR475 || mode > MR122)
        return 0;
    int bytes = Encoder_Interface_Encode(m_state, static_cast<Mode>(mode), samples.data(), frame.data(), 0);
    return bytes > 0 ? std::size_t(bytes) : 0;
}

} // namespace zelmora
