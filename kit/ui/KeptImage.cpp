#include "kit/ui/KeptImage.h"

#include "kit/media/DecodedFrame.h"
#include "kit/media/Image.h"
#include "kit/media/ImageResampler.h"
#include "kit/ui/Screen.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace kit::ui {

namespace {

using kit::media::PixelSize;

// How much more than it needs a side may keep: a picture that close to its need is kept as it is,
// so that a view that changes little does not copy its picture again, and whole steps of a
// picture's proportions may round up that far.
constexpr double kSlack = 1.125;

bool keptAsGiven(const Image& image)
{
    return !image.name().empty() || image.isResizable() || image.isPlaceholder();
}

int pixelsCovering(double points, double scale)
{
    return std::max(1, static_cast<int>(std::ceil(points * scale - 1e-9)));
}

// Whole steps of the picture's own proportions keep its aspect, and so its size in points, while
// they cost little more than the factor asks for; otherwise each side is rounded up alone.
PixelSize reducedBy(PixelSize given, double factor)
{
    int common = std::gcd(given.width, given.height);
    int steps = pixelsCovering(common, factor);
    if (steps < common && steps <= factor * common * kSlack)
        return { given.width / common * steps, given.height / common * steps };
    return { pixelsCovering(given.width, factor), pixelsCovering(given.height, factor) };
}

// The pixels `image` keeps when it covers `drawn` points, its aspect kept.
PixelSize keptPixels(const Image& image, Size drawn, const KeptImage::ScreenPixels& screen)
{
    PixelSize given { image.pixelWidth(), image.pixelHeight() };
    if (keptAsGiven(image) || given.width <= 0 || given.height <= 0)
        return given;
    if (drawn.width <= 0 || drawn.height <= 0)
        drawn = screen.size;
    double scale = screen.scale;
    double needWidth = pixelsCovering(drawn.width, scale), needHeight = pixelsCovering(drawn.height, scale);
    double screenSide = pixelsCovering(std::max(screen.size.width, screen.size.height), scale);
    double factor = std::min({ std::max(needWidth / given.width, needHeight / given.height),
        std::max(needWidth, screenSide) / given.width, std::max(needHeight, screenSide) / given.height });
    if (factor * kSlack >= 1)
        return given;
    return reducedBy(given, factor);
}

std::shared_ptr<Image> scaledTo(const Image& image, PixelSize pixels)
{
    auto scaled = kit::media::ImageResampler::scaled(image, pixels.width, pixels.height);
    if (!scaled)
        return nullptr;
    // Its size in points stays the picture's (to the last bits of a double), so that views lay it
    // out and place it as before.
    double scale = image.scale() * pixels.width / image.pixelWidth();
    auto kept = std::make_shared<Image>(pixels.width, pixels.height, scale, scaled->rgba());
    if (image.renderingMode() != ImageRenderingMode::Automatic)
        return kept->imageWithRenderingMode(image.renderingMode());
    return kept;
}

// An animation's frames are shown in the same place as its own raster, the first frame.
std::shared_ptr<Image> reduced(const std::shared_ptr<Image>& image, Size drawn, const KeptImage::ScreenPixels& screen)
{
    if (image->images().empty()) {
        auto pixels = keptPixels(*image, drawn, screen);
        bool same = pixels.width == image->pixelWidth() && pixels.height == image->pixelHeight();
        return same ? image : scaledTo(*image, pixels);
    }
    std::vector<std::shared_ptr<Image>> frames;
    frames.reserve(image->images().size());
    for (const auto& frame : image->images())
        frames.push_back(reduced(frame, drawn, screen));
    if (frames == image->images())
        return image;
    return Image::animatedImageWithImages(std::move(frames), image->duration());
}

} // namespace

KeptImage::ScreenPixels KeptImage::ScreenPixels::main()
{
    auto& screen = kit::ui::Screen::mainScreen();
    return { screen.bounds().size, screen.scale() };
}

std::shared_ptr<Image> KeptImage::bounded(const std::shared_ptr<Image>& image, Size drawn)
{
    return bounded(image, drawn, ScreenPixels::main());
}

std::shared_ptr<Image> KeptImage::bounded(const std::shared_ptr<Image>& image, Size drawn, const ScreenPixels& screen)
{
    return image ? reduced(image, drawn, screen) : nullptr;
}

void KeptImage::set(std::shared_ptr<Image> image, Size drawn)
{
    if (image && image == m_given.lock())
        return fit(drawn);
    m_given = image;
    m_kept = bounded(image, drawn);
}

void KeptImage::fit(Size drawn)
{
    auto source = m_given.lock();
    if (!source)
        source = m_kept; // Only what was kept is left: it can shrink, not regain detail.
    if (!source)
        return;
    auto screen = ScreenPixels::main();
    auto pixels = keptPixels(*source, drawn, screen);
    if (m_kept && m_kept->pixelWidth() == pixels.width && m_kept->pixelHeight() == pixels.height)
        return;
    m_kept = reduced(source, drawn, screen);
}

} // namespace kit::ui
