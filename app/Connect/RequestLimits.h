#pragma once

// What one kind of request may take from the service: the bytes its reply may bring and the time
// the whole transfer may last, however steadily its bytes move. Replies come from outside; each
// kind's cap is what that kind can use with room to spare, so that a host that never ends a reply
// costs a failed request, not the memory or the time of the device.
//
//   Json       every reply read as JSON, GET and form POST         4 MiB     4 min
//   Upload     multipart with files or a picture; a JSON reply     4 MiB     30 min (slow links)
//   Picture    an image to decode                                  the image budget's file bytes, 3 min
//   VoiceClip  one AMR clip (a minute is under 100 KB)             1 MiB     5 min
//   Pack       an emoticon pack archive, streamed to a file        64 MiB    30 min

#include "kit/net/UrlRequest.h"

#include <cstdint>

namespace zelmora {

class RequestLimits {
public:
    enum class Kind { Json, Upload, Picture, VoiceClip, Pack };

    static RequestLimits of(Kind kind);

    // Sets the request's cap and overall time limit; its idle time-out stays as it is.
    void applyTo(kit::UrlRequest& request) const;

    std::uint64_t replyBytes = 0;
    double totalSeconds = 0;
};

} // namespace zelmora
