#pragma once

// A microphone that hears a given signal from its start, then silence. Safe from any thread.

#include "kit/media/AudioDevice.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace kit::media {

class ScriptedAudioInput final : public AudioInputDevice {
public:
    explicit ScriptedAudioInput(std::vector<int16_t> signal = {}, AudioPace pace = AudioPace::Clock);

    AudioPace pace() const override { return m_pace; }
    void read(std::span<int16_t> samples) override;

    // Samples handed out so far, the silence after the signal included.
    uint64_t samplesRead() const { return m_position.load(); }

private:
    const std::vector<int16_t> m_signal;
    const AudioPace m_pace;
    std::atomic<uint64_t> m_position { 0 };
};

} // namespace kit::media
