/*
 * Blurs, greys and resizes images into new ones. The blur works on its own buffer of premultiplied
 * floats, while grey and resized copies are drawn by an ImageContext. Resizing first works out a
 * canvas and a draw rectangle, then draws through drawnAlone; drawnAloneTaking serves a picture
 * handed over by its sole owner. Calls share no state, but the order inside them matters for
 * memory: temporary bitmaps are let go before the canvas is taken.
 */
#include "kit/media/ImageFilters.h"

#include "kit/media/Bitmap.h"
#include "kit/media/GaussianBlur.h"
#include "kit/media/ImageContext.h"
#include "kit/media/ImageResampler.h"
#include "kit/media/ScreenScale.h"

#include <algorithm>
#include <cmath>

namespace kit::media {

namespace {

// Clamped first, so that a value just past 1 cannot wrap round in the byte; 0.5 gives 127.5,
// rounded to 128.
std::uint8_t clampedByte(float value)
{
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255));
}

// Premultiplied so that a transparent pixel's hidden colour weighs nothing when neighbours are
// averaged. The zeros left around the copied pixels are the transparent border the blur spreads
// into.
std::vector<float> premultipliedWithBorder(const kit::ui::Image& image, int border)
{
    int width = image.pixelWidth() + 2 * border;
    std::vector<float> pixels(static_cast<size_t>(width) * static_cast<size_t>(image.pixelHeight() + 2 * border) * 4, 0.0f);
    for (int y = 0; y < image.pixelHeight(); ++y) {
        for (int x = 0; x < image.pixelWidth(); ++x) {
            auto source = image.pixelAt(x, y);
            float a = source[3] / 255.0f;
            auto* target = &pixels[(static_cast<size_t>(y + border) * static_cast<size_t>(width) + static_cast<size_t>(x + border)) * 4];
            for (int c = 0; c < 3; ++c)
                target[c] = source[static_cast<size_t>(c)] / 255.0f * a;
            target[3] = a;
        }
    }
    return pixels;
}

} // namespace

std::shared_ptr<kit::ui::Image> ImageFilters::gaussianBlur(const kit::ui::Image& image, double radius)
{
    if (radius <= 0 || image.pixelWidth() <= 0 || image.pixelHeight() <= 0)
        return std::make_shared<kit::ui::Image>(image.pixelWidth(), image.pixelHeight(), image.scale(), image.rgba());
    int border = GaussianBlur::spread(radius);
    int width = image.pixelWidth() + 2 * border, height = image.pixelHeight() + 2 * border;
    auto pixels = premultipliedWithBorder(image, border);
    GaussianBlur::apply(pixels, width, height, 4, radius);
    auto result = std::make_shared<kit::ui::Image>(width, height, image.scale());
    auto* out = result->rgba().data(); // Once: each non-const access checks for shared bytes.
    for (size_t i = 0; i < pixels.size(); i += 4) {
        float a = pixels[i + 3];
        // Back to straight colour: a premultiplied 0.25 at alpha 0.5 is 0.5, stored as 128. At
        // alpha 0 there is no colour to recover and nothing to divide by.
        for (size_t c = 0; c < 3; ++c)
            out[i + c] = a > 0 ? clampedByte(pixels[i + c] / a) : 0;
        out[i + 3] = clampedByte(a);
    }
    return result;
}

std::shared_ptr<kit::ui::Image> ImageFilters::grayImage(const kit::ui::Image& image)
{
    auto width = std::floor(image.size().width), height = std::floor(image.size().height);
    if (width < 1 || height < 1)
        return nullptr;
    // The opaque context starts black, so transparent parts blend into black and the loop below
    // can ignore alpha.
    kit::ui::ImageContext context({ width, height }, true, 1);
    context.drawImage(image, { 0, 0, width, height });
    auto gray = context.takeImage();
    auto* rgba = gray->rgba().data();
    for (size_t i = 0, n = gray->rgba().size(); i < n; i += 4) {
        // The weights add up to 1, so the sum stays within a byte: pure red gives 76.245, stored
        // as 76.
        auto value = static_cast<std::uint8_t>(std::lround(0.299 * rgba[i] + 0.587 * rgba[i + 1] + 0.114 * rgba[i + 2]));
        rgba[i] = rgba[i + 1] = rgba[i + 2] = value;
    }
    return gray;
}

ResizeGeometry ImageFilters::resizeGeometry(kit::ui::Size source, kit::ui::Size target, ResizeMode mode)
{
    if (source.width < 1 || source.height < 1 || target.width < 1 || target.height < 1)
        return {};
    double W = target.width, H = target.height, aspect = source.width / source.height;
    // A 400 by 200 source has aspect 2, wider than a 100 by 100 target: fit gives a 100 by 50
    // canvas, while fill draws 200 by 100 from x = -50, losing 50 points on either side.
    bool wider = aspect > W / H;
    switch (mode) {
    case ResizeMode::Stretch:
        return { target, { 0, 0, W, H } };
    case ResizeMode::AspectFit: {
        kit::ui::Size canvas = wider ? kit::ui::Size { W, W / aspect } : kit::ui::Size { H * aspect, H };
        return { canvas, { { 0, 0 }, canvas } };
    }
    case ResizeMode::AspectFill:
        if (wider)
            return { target, { (W - H * aspect) / 2, 0, H * aspect, H } };
        return { target, { 0, (H - W / aspect) / 2, W, W / aspect } };
    }
    return {};
}

std::shared_ptr<kit::ui::Image> ImageFilters::resizedImage(const kit::ui::Image& image, kit::ui::Size target, ResizeMode mode,
    double scale)
{
    auto geometry = resizeGeometry(image.size(), target, mode);
    if (geometry.canvas.width <= 0 || geometry.canvas.height <= 0)
        return nullptr;
    return drawnAlone(image, geometry.canvas, geometry.drawRect, scale);
}

namespace {

// A bitmap made for this one drawing goes before the canvas becomes the image.
std::shared_ptr<kit::ui::Image> drawnFrom(std::shared_ptr<const kit::ui::Bitmap> bitmap, kit::ui::Size canvas,
    kit::ui::Rect rect, double scale)
{
    kit::ui::ImageContext context(canvas, false, scale);
    context.drawBitmap(*bitmap, rect);
    bitmap.reset();
    return context.takeImage();
}

} // namespace

std::shared_ptr<kit::ui::Image> ImageFilters::drawnAlone(const kit::ui::Image& image, kit::ui::Size canvas,
    kit::ui::Rect rect, double scale)
{
    // Cap insets are honoured by drawImage; drawBitmap would stretch the caps along with the rest.
    if (image.isResizable()) {
        kit::ui::ImageContext context(canvas, false, scale);
        context.drawImage(image, rect);
        return context.takeImage();
    }
    // A picture drawn once for its resized copy: its premultiplied form goes with this call rather
    // than staying among the copies kept for what the screen draws again.
    return drawnFrom(image.isDrawnForm() ? image.bitmap() : kit::ui::Bitmap::fromImage(image), canvas, rect, scale);
}

std::shared_ptr<kit::ui::Image> ImageFilters::drawnAloneTaking(std::shared_ptr<kit::ui::Image> image,
    kit::ui::Size canvas, kit::ui::Rect rect, double scale)
{
    if (!image)
        return nullptr;
    // The caller must move its pointer in: a copy it kept makes the count 2, and converting in
    // place would disturb pixels still in use.
    if (image.use_count() > 1 || image->isResizable())
        return drawnAlone(*image, canvas, rect, scale);
    std::shared_ptr<const kit::ui::Bitmap> bitmap = image->isDrawnForm() ? image->bitmap()
                                                                         : kit::ui::Bitmap::fromImageInPlace(*image);
    // Let go before drawnFrom makes the canvas; the bitmap is moved on so that no reference to it
    // lingers here.
    image.reset();
    return drawnFrom(std::move(bitmap), canvas, rect, scale);
}

} // namespace kit::media
