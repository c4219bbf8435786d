/*
 * Fixes an AudioQueue's direction to input; the constructor's protected Private argument leaves
 * create() as the way in for outside callers.
 */
#pragma once

#include "kit/media/AudioQueue.h"

namespace kit::media {

class AudioInputQueue final : public AudioQueue {
public:
    static Result<std::shared_ptr<AudioInputQueue>> create(const AudioStreamFormat& format, Callback callback);
    AudioInputQueue(Private, const AudioStreamFormat& format, Callback callback)
        : AudioQueue(Private {}, Direction::Input, format, std::move(callback))
    {
    }
};

} // namespace kit::media
