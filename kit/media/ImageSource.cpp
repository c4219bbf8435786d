/*
 * Picks a decoder from the leading bytes of the data and wraps the pixels it returns as image
 * frames. The public factories differ only in the arguments they hand to one shared decode, which
 * finds the format, runs the matching codec and builds the frames at the given scale. A codec's
 * error is passed back unchanged, so a source only comes to exist once its frames have decoded.
 */
#include "kit/media/ImageSource.h"

#include "kit/media/GifDecoder.h"
#include "kit/media/JpegCodec.h"
#include "kit/media/PngCodec.h"

namespace kit::media {

namespace {

constexpr double PLATFORM_MINIMUM_DELAY = 0.01;
constexpr double PLATFORM_DEFAULT_DELAY = 0.1;

// A replacement, not a floor: 0.01 jumps to 0.1 while 0.02 passes unchanged, so a shorter stored
// delay can show for longer.
double clampedDelay(double seconds) { return seconds <= PLATFORM_MINIMUM_DELAY ? PLATFORM_DEFAULT_DELAY : seconds; }

// substr() stops at the end of the data, so input shorter than the signature, or empty, compares
// unequal.
bool startsWith(std::string_view data, std::string_view magic) { return data.substr(0, magic.size()) == magic; }

ImageFrame still(DecodedFrame decoded, double scale)
{
    return { kit::ui::Image::decoded(decoded.width, decoded.height, scale, std::move(decoded.rgba)), 0, 0 };
}

ImageFrame animated(DecodedFrame decoded, double scale)
{
    double delay = decoded.delay;
    return { kit::ui::Image::decoded(decoded.width, decoded.height, scale, std::move(decoded.rgba)),
        clampedDelay(delay), delay };
}

Result<std::vector<ImageFrame>> stillFrames(Result<DecodedFrame> decoded, double scale)
{
    if (decoded.isError())
        return std::move(decoded.error());
    // The braced list copies the frame into the vector; that copies a shared pointer, not the
    // pixels.
    return std::vector<ImageFrame> { still(std::move(decoded).value(), scale) };
}

Result<std::vector<ImageFrame>> gifFrames(std::string_view data, double scale, const ImageBudget& budget, bool allFrames)
{
    KIT_TRY_ASSIGN(decoded, GifDecoder::decode(data, budget, allFrames ? GifDecoder::Frames::All : GifDecoder::Frames::First));
    std::vector<ImageFrame> frames;
    frames.reserve(decoded.size());
    for (auto& frame : decoded)
        frames.push_back(animated(std::move(frame), scale));
    return frames;
}

} // namespace

ImageFormat ImageSource::formatOf(std::string_view data)
{
    // The signatures hold no zero byte, which would cut the literal short on its way into a
    // string_view.
    if (startsWith(data, "\x89PNG\r\n\x1a\n"))
        return ImageFormat::Png;
    if (startsWith(data, "\xff\xd8\xff"))
        return ImageFormat::Jpeg;
    if (startsWith(data, "GIF87a") || startsWith(data, "GIF89a"))
        return ImageFormat::Gif;
    return ImageFormat::Other;
}

// `allFrames` matters to GIF alone, `atLeast` to PNG and JPEG alone.
Result<ImageSource> ImageSource::decode(std::string_view data, double scale, const ImageBudget& budget, bool allFrames,
    std::optional<PixelSize> atLeast)
{
    auto format = formatOf(data);
    // Starts out as the error, so a format without a decoder falls through the switch and reports
    // it.
    Result<std::vector<ImageFrame>> frames = makeError("image: no image data we read");
    switch (format) {
    case ImageFormat::Png:
        frames = stillFrames(PngCodec::decode(data, budget, atLeast), scale);
        break;
    case ImageFormat::Jpeg:
        frames = stillFrames(JpegCodec::decode(data, budget, atLeast), scale);
        break;
    case ImageFormat::Gif:
        frames = gifFrames(data, scale, budget, allFrames);
        break;
    case ImageFormat::Other:
        break;
    }
    if (frames.isError())
        return std::move(frames.error());
    return ImageSource(format, std::move(frames).value());
}

Result<ImageSource> ImageSource::create(std::string_view data, double scale, const ImageBudget& budget)
{
    return decode(data, scale, budget, true, std::nullopt);
}

Result<ImageSource> ImageSource::createFirstFrame(std::string_view data, double scale, const ImageBudget& budget)
{
    return decode(data, scale, budget, false, std::nullopt);
}

Result<ImageSource> ImageSource::createReduced(std::string_view data, PixelSize atLeast, const ImageBudget& budget)
{
    return decode(data, 1, budget, false, atLeast);
}

} // namespace kit::media
