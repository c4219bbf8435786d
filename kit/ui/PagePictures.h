#pragma once

// What a web page keeps of its pictures. Each is decoded off the main thread within the page's
// limits for one picture, then kept at no more pixels than the page draws it with at the screen's
// scale (KeptImage) and than its share of the page's budget of pixels, its size in points
// unchanged, and premultiplied once: the page draws it as it is, every frame, with no copy.
//
// Safe on any thread: the screen is read on the main thread and handed in.

#include "kit/graphics/Geometry.h"
#include "kit/ui/KeptImage.h"
#include "kit/ui/PageLimits.h"

#include <cstddef>
#include <memory>
#include <string_view>

namespace kit::ui {

class Image;

class PagePictures {
public:
    // `drawn`: the box in points the page draws the picture in, empty while unknown (the picture
    // then counts as drawn at its own size); `pictures`: how many the page shows, who share its
    // budget. Nothing when the bytes are no picture or pass the limits.
    static std::shared_ptr<const Image> prepared(std::string_view data, const PageLimits& limits, std::size_t pictures,
        Size drawn, const KeptImage::ScreenPixels& screen);
    // A kept picture again, for a box it turned out to be drawn in; the same picture when it
    // already keeps no more than that box needs.
    static std::shared_ptr<const Image> refitted(const std::shared_ptr<const Image>& kept, Size drawn,
        const KeptImage::ScreenPixels& screen);
    // Whether a kept picture holds more pixels than drawing it in `drawn` needs.
    static bool keepsMoreThan(const Image& kept, Size drawn, const KeptImage::ScreenPixels& screen);
};

} // namespace kit::ui
