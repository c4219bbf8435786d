#pragma once

// The frames of an image file and the time one pass over them takes, as the downloaders and the
// animated image view decode them off the main thread. The duration is the sum of the frames' GIF
// delays; a file whose delays add up to nothing (a still picture, a GIF without delays) runs 0.1 s
// a frame. Bytes that are no image give no frame and a duration of 0.

#include <memory>
#include <string_view>
#include <vector>

namespace kit::ui {
class Image;
}

namespace zelmora {

using ImageList = std::vector<std::shared_ptr<kit::ui::Image>>;

struct ImageFrames {
    enum class Extent { FirstFrame, AllFrames };

    // Pure: safe on any thread.
    static ImageFrames decode(std::string_view bytes, Extent extent);

    bool empty() const { return images.empty(); }
    const std::shared_ptr<kit::ui::Image>& first() const { return images.front(); }

    ImageList images;
    double duration = 0;
};

} // namespace zelmora
