#pragma once

// The audio hardware of the stand-in: which microphone and loudspeaker the queues use, and faults a
// test or the console can ask for. By default the microphone hears silence and the loudspeaker
// keeps what it plays, both in step with kit::Clock. Safe from any thread.

#include "kit/media/AudioDevice.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

namespace kit::media {

class AudioDevices {
public:
    static AudioDevices& shared();
    // The default devices and no pending faults.
    static void reset();

    std::shared_ptr<AudioInputDevice> input() const;
    void setInput(std::shared_ptr<AudioInputDevice> device);
    std::shared_ptr<AudioOutputDevice> output() const;
    void setOutput(std::shared_ptr<AudioOutputDevice> device);

    // The next `count` starts of any queue fail with `code`.
    void failQueueStarts(int count, int32_t code);
    // The code a starting queue fails with, counting the failure; nothing when it may start.
    std::optional<int32_t> takeStartFailure();

private:
    AudioDevices();
    void restoreDefaults(); // The caller holds m_mutex.

    mutable std::mutex m_mutex;
    std::shared_ptr<AudioInputDevice> m_input;
    std::shared_ptr<AudioOutputDevice> m_output;
    int m_failingStarts = 0;
    int32_t m_startFailureCode = 0;
};

} // namespace kit::media
