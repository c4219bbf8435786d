/*
 * Maps each kind of request to its reply size and total time, and copies such a pair into a
 * request.
 */
#include "Connect/RequestLimits.h"

#include "kit/media/ImageBudget.h"

namespace zelmora {

RequestLimits RequestLimits::of(Kind kind)
{
    constexpr std::uint64_t kMiB = 1024 * 1024;
    constexpr double kMinute = 60;
    switch (kind) {
    case Kind::Json:
        return { 4 * kMiB, 4 * kMinute };
    case Kind::Upload:
        return { 4 * kMiB, 30 * kMinute };
    case Kind::Picture:
        // Taken from a default image budget, so this cap follows the decoder's file limit.
        return { kit::media::ImageBudget {}.fileBytes, 3 * kMinute };
    case Kind::VoiceClip:
        return { 1 * kMiB, 5 * kMinute };
    case Kind::Pack:
        return { 64 * kMiB, 30 * kMinute };
    }
    // Reached only by a value outside the enumerators; treated as Json.
    return of(Kind::Json);
}

void RequestLimits::applyTo(kit::UrlRequest& request) const
{
    request.maximumReplyBytes = replyBytes;
    request.totalTimeoutInterval = totalSeconds;
}

} // namespace zelmora
