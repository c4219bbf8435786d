/*
 * Builds playing queues through AudioQueue::make() and keeps their volume.
 */
#include "kit/media/AudioOutputQueue.h"

namespace kit::media {

Result<std::shared_ptr<AudioOutputQueue>> AudioOutputQueue::create(const AudioStreamFormat& format, Callback callback)
{
    return make<AudioOutputQueue>(format, std::move(callback));
}

Status AudioOutputQueue::setVolume(double volume)
{
    // The range test is negated so that NaN, which fails both comparisons, is refused too.
    if (!(volume >= 0 && volume <= 1))
        return makeError("volume out of range", kAudioQueueErrorInvalidParameter);
    m_volume.store(volume);
    return ok();
}

} // namespace kit::media
