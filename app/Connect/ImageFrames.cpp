/*
 * Turns the bytes of an image file into frames by one of three ways, tried in order: a first frame
 * resized to a final size, a first frame decoded reduced to cover a box, or a full decode. The
 * first two apply only to a first frame and leave the screen bound and the view's content mode
 * unused. The full decode goes through the two-argument decode, after which each frame is bounded
 * to what the view or the zoomed screen can show. A failed decode ends in an empty frame list.
 */
#include "Connect/ImageFrames.h"

#include "Extends/UIImage+Resize.h"
#include "kit/media/Image.h"
#include "kit/media/ImageSource.h"
#include "kit/ui/ImageView.h"

#include <cmath>

namespace zelmora {

namespace {

constexpr double kDefaultFrameDelay = 0.1;
// The photo pages zoom to twice the screen.
constexpr double kLargestZoom = 2;

// A side under 1 point counts as no size at all, so the default empty size and one like 200 x 0
// both fall through to the next way of fitting.
bool hasFinalSize(const ImageFrames::Fitting& fitting)
{
    return fitting.finalSize.width >= 1 && fitting.finalSize.height >= 1;
}

bool coversABox(const ImageFrames::Fitting& fitting)
{
    return fitting.covered.width >= 1 && fitting.covered.height >= 1;
}

bool isShownInAView(const ImageFrames::Fitting& fitting)
{
    return fitting.shownIn.width >= 1 && fitting.shownIn.height >= 1;
}

int pixelsOnScreen(double points, const kit::ui::KeptImage::ScreenPixels& screen)
{
    return static_cast<int>(std::ceil(points * screen.scale - 1e-9));
}

} // namespace

ImageFrames::Fitting ImageFrames::Fitting::forMainScreen()
{
    Fitting fitting;
    fitting.screen = kit::ui::KeptImage::ScreenPixels::main();
    return fitting;
}

ImageFrames ImageFrames::decode(std::string_view bytes, Extent extent, const Fitting& fitting)
{
    if (extent == Extent::FirstFrame && hasFinalSize(fitting)) {
        auto image =
            imageWithDataResizedToSize(bytes, fitting.finalSize, fitting.preserveAspectRatio, fitting.trimToFit);
        return image ? ImageFrames { { image }, kDefaultFrameDelay } : ImageFrames {};
    }
    if (extent == Extent::FirstFrame && coversABox(fitting)) {
        auto image = kit::ui::Image::reducedImageWithData(bytes, pixelsOnScreen(fitting.covered.width, fitting.screen),
            pixelsOnScreen(fitting.covered.height, fitting.screen));
        return image ? ImageFrames { { image }, kDefaultFrameDelay } : ImageFrames {};
    }
    auto frames = decode(bytes, extent);
    kit::ui::Size largest { fitting.screen.size.width * kLargestZoom, fitting.screen.size.height * kLargestZoom };
    for (auto& image : frames.images) {
        // A screen of 320 x 480 points bounds a picture outside a view to 640 x 960.
        auto drawn = isShownInAView(fitting)
            ? kit::ui::ImageView::placedRect(fitting.shownMode, image->size(), { {}, fitting.shownIn }).size
            : largest;
        image = kit::ui::KeptImage::bounded(image, drawn, fitting.screen);
    }
    return frames;
}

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
    // Three frames without delays get 0.3 s; with no frames the product stays 0.
    if (frames.duration == 0)
        frames.duration = static_cast<double>(frames.images.size()) * kDefaultFrameDelay;
    return frames;
}

} // namespace zelmora
