#include "Connect/ImageFrames.h"

#include "kit/media/ImageSource.h"

namespace zelmora {

namespace {

constexpr double kDefaultFrameDelay = 0.1;

} // namespace

ImageFrames ImageFrames::decode(std::string_view bytes, Extent extent)
{
    auto source = extent == Extent::AllFrames ? kit::media::ImageSource::create(bytes)
                                              : kit::media::ImageSource::createFirstFrame(bytes);
    ImageFrames frames;
    if (source.isError())
        return frames;
    for (const auto& frame : source.value().frames()) {
        frames.images.push_back(frame.image);
        frames.duration += frame.delay;
    }
    if (frames.duration == 0)
        frames.duration = static_cast<double>(frames.images.size()) * kDefaultFrameDelay;
    return frames;
}

} // namespace zelmora
