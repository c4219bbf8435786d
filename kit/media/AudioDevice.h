#pragma once

// The microphone and the loudspeaker of the audio stand-in. A queue takes the devices that
// AudioDevices names when it starts, reads its input buffers from the one and hands its output
// buffers to the other.
//
// Pace: a device that keeps time (AudioPace::Clock) lets a queue hand over a buffer only once the
// buffer's stretch of sound has passed on kit::Clock: in real time under the system clock, in a
// test's own time under a manual clock, where a test moves time on to let audio through. An
// unpaced device lets a queue run as fast as its owner keeps up (for benchmarks).

#include <cstdint>
#include <span>

namespace kit::media {

enum class AudioPace { Clock, Unpaced };

class AudioInputDevice {
public:
    virtual ~AudioInputDevice() = default;
    virtual AudioPace pace() const = 0;
    // The next samples the microphone hears. Called on the input queue's own thread.
    virtual void read(std::span<int16_t> samples) = 0;
};

class AudioOutputDevice {
public:
    virtual ~AudioOutputDevice() = default;
    virtual AudioPace pace() const = 0;
    // Samples the loudspeaker plays. Called on the output queue's own thread.
    virtual void write(std::span<const int16_t> samples) = 0;
};

} // namespace kit::media
