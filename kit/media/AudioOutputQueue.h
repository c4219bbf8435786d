#pragma once

#include "kit/media/AudioQueue.h"

#include <atomic>

namespace kit::media {

class AudioOutputQueue final : public AudioQueue {
public:
    static Result<std::shared_ptr<AudioOutputQueue>> create(const AudioStreamFormat& format, Callback callback);
    AudioOutputQueue(Private, const AudioStreamFormat& format, Callback callback)
        : AudioQueue(Private {}, Direction::Output, format, std::move(callback))
    {
    }

    // 0 to 1. The loudspeaker of the stand-in is told the samples as given, whatever the volume.
    Status setVolume(double volume);
    double volume() const { return m_volume.load(); }

private:
    std::atomic<double> m_volume { 1.0 };
};

} // namespace kit::media
