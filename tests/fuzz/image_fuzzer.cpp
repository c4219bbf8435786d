// Images from the network: every frame through the decoders under a budget, the reduced decode of
// avatars, and the encoders on what was decoded.

#include "kit/media/ImageEncoder.h"
#include "kit/media/ImageResampler.h"
#include "kit/media/ImageSource.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// Small enough that a fuzzed header reaching it still decodes quickly.
constexpr kit::media::ImageBudget BUDGET { .canvasPixels = 1 << 20, .frames = 64, .decodedBytes = 32u << 20 };

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto bytes = fuzz::bytesOf(data, size);
    auto source = kit::media::ImageSource::create(bytes, 1, BUDGET);
    auto reduced = kit::media::ImageSource::createReduced(bytes, { 110, 135 }, BUDGET);
    if (source.isError() || reduced.isError())
        return 0;
    for (const auto& frame : source.value().frames())
        fuzz::require(frame.image->rgba().size() == static_cast<std::size_t>(frame.image->pixelWidth()) * static_cast<std::size_t>(frame.image->pixelHeight()) * 4, "a frame holds its whole raster");
    const auto& first = *reduced.value().frame(0).image;
    (void)kit::media::ImageResampler::scaled(first, 110, 135);
    if (first.pixelWidth() * first.pixelHeight() <= 64 * 64) {
        auto png = kit::media::ImageEncoder::pngRepresentation(first);
        auto back = kit::media::ImageSource::create(png, 1, BUDGET);
        fuzz::require(!back.isError() && back.value().frame(0).image->rgba() == first.rgba(), "PNG keeps every pixel");
        (void)kit::media::ImageEncoder::jpegRepresentation(first, 0.5);
    }
    return 0;
}
