#pragma once

// Hears a gift screen's animated-picture downloads: the frames and the time of one run, or that the
// picture is not available (the tile then keeps its still placeholder). Identifier tasks report
// tag 0, tag tasks the empty identifier.

#include "Connect/ImageFrames.h"

#include <cstdint>
#include <string>

namespace zelmora {

class GifDownloaderQueueDelegate {
public:
    virtual ~GifDownloaderQueueDelegate() = default;
    virtual void doneTaskWithTag(uint32_t tag, const std::string& identifier, const std::string& urlString,
        const ImageList& imagesAry, double duration) = 0;
    virtual void failedTaskWithTag(uint32_t, const std::string&, const std::string&, const std::string&) { }
};

} // namespace zelmora
