#pragma once

// GIF through giflib. Each frame is composited over the frames before it as it is shown (the
// disposal of each frame decides what the next one starts from), so every frame is a whole
// canvas. A first pass walks the records without decoding a pixel, to count the frames and
// check the canvas, the frames and their sizes against the budget; a file that does not pass is
// refused whole. A file that breaks off keeps the frames before the break.

#include "kit/foundation/Result.h"
#include "kit/media/DecodedFrame.h"
#include "kit/media/ImageBudget.h"

#include <string_view>
#include <vector>

namespace kit::media {

class GifDecoder {
public:
    enum class Frames { All, First };

    static Result<std::vector<DecodedFrame>> decode(std::string_view data, const ImageBudget& budget, Frames frames);
};

} // namespace kit::media
