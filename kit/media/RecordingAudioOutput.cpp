/*
 * Appends every written sample to one growing buffer and hands out copies of it, with one lock
 * covering writers and readers alike.
 */
#include "kit/media/RecordingAudioOutput.h"

namespace kit::media {

void RecordingAudioOutput::write(std::span<const int16_t> samples)
{
    std::lock_guard lock(m_mutex);
    m_played.insert(m_played.end(), samples.begin(), samples.end());
}

std::vector<int16_t> RecordingAudioOutput::playedSamples() const
{
    std::lock_guard lock(m_mutex);
    return m_played;
}

std::size_t RecordingAudioOutput::playedCount() const
{
    std::lock_guard lock(m_mutex);
    return m_played.size();
}

} // namespace kit::media
