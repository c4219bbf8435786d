#include "kit/media/JpegCodec.h"

#include "kit/media/Bitmap.h"

#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace kit::media {

namespace {

struct HandleCloser {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

// One decompressor and one compressor per thread: setting one up costs more than decoding a small
// picture, and decoding runs on worker threads.
tjhandle decompressor()
{
    thread_local Handle handle(tjInitDecompress());
    return handle.get();
}

tjhandle compressor()
{
    thread_local Handle handle(tjInitCompress());
    return handle.get();
}

Error jpegError(tjhandle handle)
{
    return makeError(std::string("image: cannot decode JPEG (") + tjGetErrorStr2(handle) + ")");
}

// A decode that only warned (a damaged or cut-off file) still gives a picture, as the platform
// shows whatever part arrived.
bool decoded(tjhandle handle, int status) { return status == 0 || tjGetErrorCode(handle) == TJERR_WARNING; }

// Reductions libjpeg-turbo does in its inverse transform, smallest first.
constexpr tjscalingfactor REDUCTIONS[] = { { 1, 8 }, { 1, 4 }, { 1, 2 }, { 1, 1 } };

tjscalingfactor reductionFor(int width, int height, PixelSize atLeast)
{
    for (auto factor : REDUCTIONS) {
        if (TJSCALED(width, factor) >= atLeast.width && TJSCALED(height, factor) >= atLeast.height)
            return factor;
    }
    return { 1, 1 };
}

// CMYK from JPEG files is stored inverted, as Adobe writes it.
void cmykToRgba(kit::ui::ImagePixels& bytes)
{
    auto* pixels = bytes.data(); // Once: each non-const access checks for shared bytes.
    for (std::size_t i = 0, n = bytes.size(); i < n; i += 4) {
        unsigned k = pixels[i + 3];
        for (std::size_t c = 0; c < 3; ++c)
            pixels[i + c] = static_cast<std::uint8_t>((pixels[i + c] * k + 127) / 255);
        pixels[i + 3] = 255;
    }
}

int tjQuality(double quality)
{
    if (!std::isfinite(quality))
        return 1;
    return std::clamp(static_cast<int>(std::lround(quality * 100)), 1, 100);
}

// Premultiplied pixels are their colours over black already.
std::vector<std::uint8_t> overBlack(const kit::ui::Bitmap& bitmap)
{
    std::vector<std::uint8_t> rgb(
        static_cast<std::size_t>(bitmap.pixelWidth()) * static_cast<std::size_t>(bitmap.pixelHeight()) * 3);
    auto* out = rgb.data();
    for (int y = 0; y < bitmap.pixelHeight(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            bitmap.data() + static_cast<std::ptrdiff_t>(y) * bitmap.stride());
        for (int x = 0; x < bitmap.pixelWidth(); ++x, out += 3) {
            out[0] = static_cast<std::uint8_t>(row[x] >> 16);
            out[1] = static_cast<std::uint8_t>(row[x] >> 8);
            out[2] = static_cast<std::uint8_t>(row[x]);
        }
    }
    return rgb;
}

std::vector<std::uint8_t> overBlack(const kit::ui::Image& image)
{
    if (image.isDrawnForm())
        return overBlack(*image.bitmap());
    const auto& rgba = image.rgba();
    std::vector<std::uint8_t> rgb(rgba.size() / 4 * 3);
    for (std::size_t pixel = 0; pixel < rgba.size() / 4; ++pixel) {
        unsigned alpha = rgba[pixel * 4 + 3];
        for (std::size_t channel = 0; channel < 3; ++channel)
            rgb[pixel * 3 + channel] = static_cast<std::uint8_t>((rgba[pixel * 4 + channel] * alpha + 127) / 255);
    }
    return rgb;
}

} // namespace

Result<DecodedFrame> JpegCodec::decode(std::string_view data, const ImageBudget& budget, std::optional<PixelSize> atLeast)
{
    tjhandle handle = decompressor();
    if (!handle)
        return makeError("image: no JPEG decoder");
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    auto size = static_cast<unsigned long>(data.size());
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(handle, bytes, size, &width, &height, &subsampling, &colorspace) != 0)
        return jpegError(handle);
    // The whole canvas counts: progressive files keep every coefficient of it whatever the reduction.
    KIT_TRY(budget.admit(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height)));
    auto factor = atLeast ? reductionFor(width, height, *atLeast) : tjscalingfactor { 1, 1 };
    DecodedFrame frame;
    frame.width = TJSCALED(width, factor);
    frame.height = TJSCALED(height, factor);
    frame.rgba = kit::ui::ImagePixels::uninitialized(static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height) * 4);
    bool cmyk = colorspace == TJCS_CMYK || colorspace == TJCS_YCCK;
    // Scans are limited: a small progressive file with thousands of scans would take minutes.
    int status = tjDecompress2(handle, bytes, size, frame.rgba.data(), frame.width, 0, frame.height,
        cmyk ? TJPF_CMYK : TJPF_RGBA, TJFLAG_LIMITSCANS);
    if (!decoded(handle, status))
        return jpegError(handle);
    if (cmyk)
        cmykToRgba(frame.rgba);
    return frame;
}

std::string JpegCodec::encode(const kit::ui::Image& image, double quality)
{
    tjhandle handle = compressor();
    if (!handle || image.pixelWidth() <= 0 || image.pixelHeight() <= 0)
        return {};
    auto rgb = overBlack(image);
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    int status = tjCompress2(handle, rgb.data(), image.pixelWidth(), 0, image.pixelHeight(), TJPF_RGB, &jpeg, &size,
        TJSAMP_420, tjQuality(quality), 0);
    std::unique_ptr<unsigned char, void (*)(unsigned char*)> owned(jpeg, tjFree);
    if (status != 0)
        return {};
    return std::string(reinterpret_cast<const char*>(jpeg), size);
}

} // namespace kit::media
