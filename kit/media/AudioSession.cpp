/*
 * Keeps the state of the one audio session behind a mutex and passes interruptions to its
 * listener. initialize() must come before setCategory() and setActive(), which otherwise fail.
 * Callbacks run with the mutex released, so they may call back into the session.
 */
#include "kit/media/AudioSession.h"

#include <thread>

namespace kit::media {

namespace {

constexpr int32_t kErrorNotInitialized = -1101;
constexpr int32_t kErrorInvalidCategory = -1102;

} // namespace

AudioSession& AudioSession::shared()
{
    static auto* session = new AudioSession; // Never destroyed: audio threads may outlive main().
    return *session;
}

void AudioSession::reset()
{
    auto& session = shared();
    std::lock_guard lock(session.m_mutex);
    session.m_listener = nullptr;
    session.m_initialized = false;
    session.m_category = AudioSessionCategory::None;
    session.m_active = false;
    session.m_recordPermission = true;
}

void AudioSession::requestRecordPermission(std::function<void(bool granted)> response)
{
    bool granted = false;
    {
        std::lock_guard lock(m_mutex);
        // The answer is fixed here; a setRecordPermission() after the call does not change it.
        granted = m_recordPermission;
    }
    // The thread is detached, so whatever the response refers to must live until it has run.
    if (response)
        std::thread([response = std::move(response), granted] { response(granted); }).detach();
}

void AudioSession::setRecordPermission(bool granted)
{
    std::lock_guard lock(m_mutex);
    m_recordPermission = granted;
}

Status AudioSession::initialize(InterruptionListener listener)
{
    std::lock_guard lock(m_mutex);
    m_listener = std::move(listener);
    m_initialized = true;
    return ok();
}

bool AudioSession::isInitialized() const
{
    std::lock_guard lock(m_mutex);
    return m_initialized;
}

Status AudioSession::setCategory(AudioSessionCategory category)
{
    // The enumerators run without gaps from 0 to 5, so this also refuses a number cast to the
    // enum, such as 6. It comes first, so a bad category gives this error even before
    // initialize().
    if (category == AudioSessionCategory::None || category > AudioSessionCategory::PlayAndRecord)
        return makeError("no such audio session category", kErrorInvalidCategory);
    std::lock_guard lock(m_mutex);
    if (!m_initialized)
        return makeError("the audio session is not initialised", kErrorNotInitialized);
    m_category = category;
    return ok();
}

AudioSessionCategory AudioSession::category() const
{
    std::lock_guard lock(m_mutex);
    return m_category;
}

Status AudioSession::setActive(bool active)
{
    std::lock_guard lock(m_mutex);
    if (!m_initialized)
        return makeError("the audio session is not initialised", kErrorNotInitialized);
    m_active = active;
    return ok();
}

bool AudioSession::isActive() const
{
    std::lock_guard lock(m_mutex);
    return m_active;
}

void AudioSession::beginInterruption()
{
    {
        std::lock_guard lock(m_mutex);
        // Cleared before the listener is told, so that a listener asking isActive() finds the
        // session already inactive.
        m_active = false;
    }
    tellListener(AudioInterruption::Began);
}

void AudioSession::endInterruption()
{
    // The session stays inactive; whoever wants audio again must call setActive(true).
    tellListener(AudioInterruption::Ended);
}

void AudioSession::tellListener(AudioInterruption interruption)
{
    InterruptionListener listener;
    {
        std::lock_guard lock(m_mutex);
        // The copy keeps the function alive during the call, even if the listener itself calls
        // initialize() and replaces m_listener.
        listener = m_listener;
    }
    if (listener)
        listener(interruption); // Outside the lock: the listener may use the session.
}

} // namespace kit::media
