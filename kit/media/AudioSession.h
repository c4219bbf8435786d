#pragma once

// The process's audio session: the category that says how the application uses audio (recording,
// playing, both), whether the session is active, and the listener told of interruptions (a phone
// call). On this machine nothing else competes for audio: interruptions happen when a test or the
// console asks for them, and the listener hears of them on the thread that asked. Safe from any
// thread.

#include "kit/foundation/Result.h"

#include <cstdint>
#include <functional>
#include <mutex>

namespace kit::media {

enum class AudioSessionCategory : uint32_t {
    None = 0,
    AmbientSound,
    SoloAmbientSound,
    MediaPlayback,
    RecordAudio,
    PlayAndRecord,
};

enum class AudioInterruption { Began, Ended };

class AudioSession {
public:
    using InterruptionListener = std::function<void(AudioInterruption)>;

    static AudioSession& shared();
    // Not initialised, no category, inactive (tests).
    static void reset();

    // Sets the interruption listener; a later call replaces it.
    Status initialize(InterruptionListener listener);
    bool isInitialized() const;

    Status setCategory(AudioSessionCategory category);
    AudioSessionCategory category() const;
    Status setActive(bool active);
    bool isActive() const;

    // Asks whether the application may record; the answer comes on a thread of its own, as the
    // platform gives it. The stand-in answers what setRecordPermission() set (granted by default).
    void requestRecordPermission(std::function<void(bool granted)> response);
    void setRecordPermission(bool granted);

    // Stand-in controls: an interruption deactivates the session and tells the listener.
    void beginInterruption();
    void endInterruption();

private:
    AudioSession() = default;
    void tellListener(AudioInterruption interruption);

    mutable std::mutex m_mutex;
    InterruptionListener m_listener;
    bool m_initialized = false;
    AudioSessionCategory m_category = AudioSessionCategory::None;
    bool m_active = false;
    bool m_recordPermission = true;
};

} // namespace kit::media
