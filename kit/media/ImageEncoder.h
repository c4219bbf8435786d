#pragma once

// Image bytes for files and uploads. JPEG drops alpha as the platform does: a pixel is first
// composited over black. The quality runs from 0.0 (smallest) to 1.0 (best).

#include "kit/media/Bitmap.h"
#include "kit/media/Image.h"

#include <string>

namespace kit::media {

class ImageEncoder {
public:
    static std::string jpegRepresentation(const kit::ui::Image& image, double quality);
    static std::string pngRepresentation(const kit::ui::Image& image);
    // A drawn picture (a screen's, say) as the image its pixels make, without a straight copy of it.
    static std::string pngRepresentation(const kit::ui::Bitmap& bitmap);
};

} // namespace kit::media
