/*
 * Plays a fixed signal through one atomic position and pads each read with zeros past its end.
 */
#include "kit/media/ScriptedAudioInput.h"

#include <algorithm>

namespace kit::media {

ScriptedAudioInput::ScriptedAudioInput(std::vector<int16_t> signal, AudioPace pace)
    : m_signal(std::move(signal))
    , m_pace(pace)
{
}

void ScriptedAudioInput::read(std::span<int16_t> samples)
{
    // The atomic add gives concurrent reads separate ranges, each then filled without a lock.
    uint64_t start = m_position.fetch_add(samples.size());
    std::size_t available = start < m_signal.size() ? std::min(samples.size(), std::size_t(m_signal.size() - start)) : 0;
    std::copy_n(m_signal.begin() + std::ptrdiff_t(start), available, samples.begin());
    std::fill(samples.begin() + std::ptrdiff_t(available), samples.end(), int16_t(0));
}

} // namespace kit::media
