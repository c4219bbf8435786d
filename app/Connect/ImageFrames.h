#pragma once

// The frames of an image file and the time one pass over them takes, as the downloaders and the
// animated image view decode them off the main thread. The duration is the sum of the frames' GIF
// delays; a file whose delays add up to nothing (a still picture, a GIF without delays) runs 0.1 s
// a frame. Bytes that are no image give no frame and a duration of 0.

#include "kit/graphics/Geometry.h"
#include "kit/ui/KeptImage.h"
#include "kit/ui/View.h"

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

    // What pictures from the network are brought to as they decode, decided on the main thread.
    struct Fitting {
        // A first frame resized as rvk_imageByResizingToSize(image, finalSize, preserveAspectRatio,
        // trimToFit) gives it, decoded reduced where the format allows; empty: not resized.
        kit::ui::Size finalSize;
        bool preserveAspectRatio = true;
        bool trimToFit = true;
        // Otherwise, when not empty, a first frame decoded reduced where the format allows (its
        // shape kept) while it still covers this size at the screen's scale: for pictures drawn
        // into boxes of more than one shape, which no single resize serves.
        kit::ui::Size covered;
        // Otherwise every frame keeps its size in points at no more pixels than covering this
        // screen needs at a photo page's largest zoom: no screen shows more of a picture.
        kit::ui::KeptImage::ScreenPixels screen;
        // With `screen`, when not empty: each frame kept as an image view of this size and content
        // mode keeps it (KeptImage), for a picture its owner holds beside the view that shows it.
        kit::ui::Size shownIn;
        kit::ui::ContentMode shownMode = kit::ui::ContentMode::ScaleToFill;

        static Fitting forMainScreen(); // Main thread only.
    };

    // Pure: safe on any thread.
    static ImageFrames decode(std::string_view bytes, Extent extent);
    static ImageFrames decode(std::string_view bytes, Extent extent, const Fitting& fitting);

    bool empty() const { return images.empty(); }
    const std::shared_ptr<kit::ui::Image>& first() const { return images.front(); }

    ImageList images;
    double duration = 0;
};

} // namespace zelmora
