/*
 * Builds recording queues through AudioQueue::make(), which checks the arguments and starts the
 * thread.
 */
#include "kit/media/AudioInputQueue.h"

namespace kit::media {

Result<std::shared_ptr<AudioInputQueue>> AudioInputQueue::create(const AudioStreamFormat& format, Callback callback)
{
    return make<AudioInputQueue>(format, std::move(callback));
}

} // namespace kit::media
