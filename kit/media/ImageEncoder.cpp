/*
 * Turns images and drawn bitmaps into JPEG or PNG bytes by handing each call straight to the
 * matching codec, keeping no state between calls.
 */
#include "kit/media/ImageEncoder.h"

#include "kit/media/JpegCodec.h"
#include "kit/media/PngCodec.h"

namespace kit::media {

std::string ImageEncoder::jpegRepresentation(const kit::ui::Image& image, double quality)
{
    return JpegCodec::encode(image, quality);
}

std::string ImageEncoder::pngRepresentation(const kit::ui::Image& image) { return PngCodec::encode(image); }

std::string ImageEncoder::pngRepresentation(const kit::ui::Bitmap& bitmap)
{
    return PngCodec::encode(bitmap);
}

} // namespace kit::media
