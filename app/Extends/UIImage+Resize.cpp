#include "Extends/UIImage+Resize.h"

#include "kit/media/Image.h"
#include "kit/media/ImageFilters.h"
#include "kit/media/ScreenScale.h"

#include <cmath>

namespace zelmora {

namespace {

kit::ui::Rect integralRect(kit::ui::Rect rect)
{
    double minX = std::floor(rect.minX()), minY = std::floor(rect.minY());
    return { minX, minY, std::ceil(rect.maxX()) - minX, std::ceil(rect.maxY()) - minY };
}

kit::media::ResizeMode modeFor(bool preserveAspectRatio, bool trimToFit)
{
    if (!preserveAspectRatio)
        return kit::media::ResizeMode::Stretch;
    return trimToFit ? kit::media::ResizeMode::AspectFill : kit::media::ResizeMode::AspectFit;
}

bool isDegenerate(kit::ui::Size size)
{
    return size.width < 1 || size.height < 1;
}

int screenPixels(double points)
{
    return static_cast<int>(std::ceil(points * kit::media::mainScreenScale() - 1e-9));
}

// No more pixels than a redraw at the screen's scale would give: redrawing would not make it smaller.
bool needsNoRedraw(const kit::ui::Image& image, kit::ui::Size canvas)
{
    return image.pixelWidth() <= screenPixels(canvas.width) && image.pixelHeight() <= screenPixels(canvas.height);
}

} // namespace

std::optional<kit::media::ResizeGeometry> resizeGeometryForSize(kit::ui::Size source, kit::ui::Size target,
    bool preserveAspectRatio, bool trimToFit)
{
    if (isDegenerate(source) || isDegenerate(target))
        return std::nullopt;
    auto geometry = kit::media::ImageFilters::resizeGeometry(source, target, modeFor(preserveAspectRatio, trimToFit));
    geometry.canvas = integralRect({ { 0, 0 }, geometry.canvas }).size;
    geometry.drawRect = integralRect(geometry.drawRect);
    return geometry;
}

namespace {

// An image that only this call holds is resized in its own memory.
std::shared_ptr<kit::ui::Image> resizedToSize(std::shared_ptr<kit::ui::Image> image, kit::ui::Size size,
    bool preserveAspectRatio, bool trimToFit)
{
    if (!image)
        return nullptr;
    auto source = image->size();
    auto geometry = resizeGeometryForSize(source, size, preserveAspectRatio, trimToFit);
    if (!geometry)
        return nullptr;
    if (source.width / source.height == size.width / size.height && needsNoRedraw(*image, geometry->canvas))
        return image; // Many avatars already have the row's shape and no more pixels: no redraw for them.
    return kit::media::ImageFilters::drawnAloneTaking(std::move(image), geometry->canvas, geometry->drawRect, 0);
}

} // namespace

std::shared_ptr<kit::ui::Image> rvk_imageByResizingToSize(const std::shared_ptr<kit::ui::Image>& image,
    kit::ui::Size size, bool preserveAspectRatio, bool trimToFit)
{
    return resizedToSize(image, size, preserveAspectRatio, trimToFit);
}

std::shared_ptr<kit::ui::Image> imageWithDataResizedToSize(std::string_view data, kit::ui::Size size,
    bool preserveAspectRatio, bool trimToFit)
{
    if (isDegenerate(size))
        return nullptr;
    auto image = kit::ui::Image::reducedImageWithData(data, screenPixels(size.width), screenPixels(size.height));
    return resizedToSize(std::move(image), size, preserveAspectRatio, trimToFit);
}

} // namespace zelmora
