/*
 * Holds, behind one mutex, the input and output device a queue picks up when it starts, and a
 * countdown of starts that are to fail. AudioQueue::start() copies the device pointer out and then
 * asks takeStartFailure(). A queue already running keeps the device it took, so a replacement
 * reaches it only at a later start.
 */
#include "kit/media/AudioDevices.h"

#include "kit/media/RecordingAudioOutput.h"
#include "kit/media/ScriptedAudioInput.h"

namespace kit::media {

AudioDevices::AudioDevices()
{
    restoreDefaults();
}

AudioDevices& AudioDevices::shared()
{
    static auto* devices = new AudioDevices; // Never destroyed: queue threads may outlive main().
    return *devices;
}

void AudioDevices::reset()
{
    auto& devices = shared();
    std::lock_guard lock(devices.m_mutex);
    devices.restoreDefaults();
}

void AudioDevices::restoreDefaults()
{
    m_input = std::make_shared<ScriptedAudioInput>();
    m_output = std::make_shared<RecordingAudioOutput>();
    m_failingStarts = 0;
    m_startFailureCode = 0;
}

std::shared_ptr<AudioInputDevice> AudioDevices::input() const
{
    std::lock_guard lock(m_mutex);
    return m_input;
}

void AudioDevices::setInput(std::shared_ptr<AudioInputDevice> device)
{
    std::lock_guard lock(m_mutex);
    m_input = std::move(device);
}

std::shared_ptr<AudioOutputDevice> AudioDevices::output() const
{
    std::lock_guard lock(m_mutex);
    return m_output;
}

void AudioDevices::setOutput(std::shared_ptr<AudioOutputDevice> device)
{
    std::lock_guard lock(m_mutex);
    m_output = std::move(device);
}

void AudioDevices::failQueueStarts(int count, int32_t code)
{
    std::lock_guard lock(m_mutex);
    m_failingStarts = count;
    m_startFailureCode = code;
}

std::optional<int32_t> AudioDevices::takeStartFailure()
{
    std::lock_guard lock(m_mutex);
    if (m_failingStarts <= 0)
        return std::nullopt;
    // After failQueueStarts(2, code) two calls return the code and the third returns nothing; a
    // count of zero or less injects no failure.
    --m_failingStarts;
    return m_startFailureCode;
}

} // namespace kit::media
