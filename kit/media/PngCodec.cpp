#include "kit/media/PngCodec.h"

#include <png.h>

#include <cstring>

namespace kit::media {

namespace {

// Frees what libpng holds for the image however decoding ends.
struct ImageReader {
    png_image image;

    ImageReader()
    {
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
    }
    ~ImageReader() { png_image_free(&image); }
    ImageReader(const ImageReader&) = delete;
    ImageReader& operator=(const ImageReader&) = delete;

    Error error() const { return makeError(std::string("image: cannot decode PNG (") + image.message + ")"); }
};

} // namespace

Result<DecodedFrame> PngCodec::decode(std::string_view data, const ImageBudget& budget)
{
    ImageReader reader;
    if (!png_image_begin_read_from_memory(&reader.image, data.data(), data.size()))
        return reader.error();
    KIT_TRY(budget.admit(reader.image.width, reader.image.height));
    reader.image.format = PNG_FORMAT_RGBA;
    DecodedFrame frame;
    frame.width = static_cast<int>(reader.image.width);
    frame.height = static_cast<int>(reader.image.height);
    frame.rgba = kit::ui::ImagePixels::uninitialized(PNG_IMAGE_SIZE(reader.image));
    if (!png_image_finish_read(&reader.image, nullptr, frame.rgba.data(), 0, nullptr))
        return reader.error();
    return frame;
}

std::string PngCodec::encode(const kit::ui::Image& image)
{
    if (image.pixelWidth() <= 0 || image.pixelHeight() <= 0)
        return {};
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.pixelWidth());
    png.height = static_cast<png_uint_32>(image.pixelHeight());
    png.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // The first call measures, the second writes.
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.rgba().data(), 0, nullptr))
        return {};
    std::string bytes(size, '\0');
    if (!png_image_write_to_memory(&png, bytes.data(), &size, 0, image.rgba().data(), 0, nullptr))
        return {};
    bytes.resize(size);
    return bytes;
}

} // namespace kit::media
