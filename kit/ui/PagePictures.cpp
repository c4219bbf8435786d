#include "kit/ui/PagePictures.h"

#include "kit/media/Bitmap.h"
#include "kit/media/Image.h"
#include "kit/media/ImageSource.h"

#include <algorithm>
#include <cmath>

namespace kit::ui {

namespace {

// A picture is refitted only when it keeps this much more than its box needs along a side, so
// that a box that changes a little does not copy it again.
constexpr double kPageRefitSlack = 1.25;

std::shared_ptr<Image> decodedPagePicture(std::string_view data, const PageLimits& limits)
{
    kit::media::ImageBudget budget;
    budget.canvasPixels = limits.imagePixels;
    budget.frames = 1;
    budget.decodedBytes = limits.imagePixels * 4;
    budget.fileBytes = limits.imageBytes;
    auto source = kit::media::ImageSource::createFirstFrame(data, 1, budget);
    if (!source || source.value().count() == 0)
        return nullptr;
    return source.value().frame(0).image;
}

// The box, shrunk to its share of the page's pixels at the screen's scale when it needs more.
Size boxWithinShare(Size box, double sharePixels, double scale)
{
    double pixels = box.width * scale * box.height * scale;
    if (pixels <= sharePixels || pixels <= 0)
        return box;
    double factor = std::sqrt(sharePixels / pixels);
    return { box.width * factor, box.height * factor };
}

// The form drawing needs, made in the picture's own memory.
std::shared_ptr<const Image> inDrawnForm(const std::shared_ptr<Image>& picture)
{
    if (picture->isDrawnForm())
        return picture;
    return std::make_shared<Image>(Bitmap::fromImageInPlace(*picture));
}

bool hasDrawnBox(Size drawn)
{
    return drawn.width > 0 && drawn.height > 0;
}

} // namespace

std::shared_ptr<const Image> PagePictures::prepared(std::string_view data, const PageLimits& limits,
    std::size_t pictures, Size drawn, const KeptImage::ScreenPixels& screen)
{
    auto decoded = decodedPagePicture(data, limits);
    if (!decoded || decoded->pixelWidth() <= 0 || decoded->pixelHeight() <= 0)
        return nullptr;
    auto share = static_cast<double>(limits.pagePixels) / static_cast<double>(std::max<std::size_t>(pictures, 1));
    auto box = boxWithinShare(hasDrawnBox(drawn) ? drawn : decoded->size(), share, screen.scale);
    auto kept = KeptImage::bounded(decoded, box, screen);
    decoded.reset();
    return kept ? inDrawnForm(kept) : nullptr;
}

bool PagePictures::keepsMoreThan(const Image& kept, Size drawn, const KeptImage::ScreenPixels& screen)
{
    if (!hasDrawnBox(drawn))
        return false;
    return kept.pixelWidth() > drawn.width * screen.scale * kPageRefitSlack
        && kept.pixelHeight() > drawn.height * screen.scale * kPageRefitSlack;
}

std::shared_ptr<const Image> PagePictures::refitted(const std::shared_ptr<const Image>& kept, Size drawn,
    const KeptImage::ScreenPixels& screen)
{
    if (!kept || !keepsMoreThan(*kept, drawn, screen))
        return kept;
    auto copy = std::make_shared<Image>(*kept);
    auto fitted = KeptImage::bounded(copy, drawn, screen);
    if (!fitted || fitted == copy)
        return kept;
    return inDrawnForm(fitted);
}

} // namespace kit::ui
