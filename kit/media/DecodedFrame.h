#pragma once

// What the image decoders hand back: one frame's raster in RGBA (8 bits a channel, not
// premultiplied) and, for animations, its delay as stored.

#include "kit/media/ImagePixels.h"

namespace kit::media {

struct PixelSize {
    int width = 0;
    int height = 0;
};

struct DecodedFrame {
    kit::ui::ImagePixels rgba;
    int width = 0;
    int height = 0;
    double delay = 0; // Seconds; 0 when the frame has none.
};

} // namespace kit::media
