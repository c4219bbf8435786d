#pragma once

// A loudspeaker that keeps every sample it was given, in order. Safe from any thread.

#include "kit/media/AudioDevice.h"

#include <mutex>
#include <vector>

namespace kit::media {

class RecordingAudioOutput final : public AudioOutputDevice {
public:
    explicit RecordingAudioOutput(AudioPace pace = AudioPace::Clock) : m_pace(pace) { }

    AudioPace pace() const override { return m_pace; }
    void write(std::span<const int16_t> samples) override;

    std::vector<int16_t> playedSamples() const;
    std::size_t playedCount() const;

private:
    const AudioPace m_pace;
    mutable std::mutex m_mutex;
    std::vector<int16_t> m_played;
};

} // namespace kit::media
