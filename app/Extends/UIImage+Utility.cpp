#include "Extends/UIImage+Utility.h"

#include "kit/media/Image.h"
#include "kit/media/ImageContext.h"
#include "kit/media/ImageFilters.h"

#include <cmath>
#include <numbers>

namespace zelmora {

namespace {

constexpr double kPi = std::numbers::pi;

// Clockwise from the left edge at (0, r); a corner is an arc only when its bit is set.
kit::ui::Path outline(double width, double height, double r, int32_t mask)
{
    auto rounded = [&](ImageCorner corner) { return (mask & corner) != 0 && r > 0; };
    kit::ui::Path path;
    path.moveTo({ 0, r });
    rounded(ImageCornerTopLeft) ? path.addArc({ r, r }, r, kPi, 1.5 * kPi, true) : path.lineTo({ 0, 0 });
    rounded(ImageCornerTopRight) ? path.addArc({ width - r, r }, r, 1.5 * kPi, 2 * kPi, true) : path.lineTo({ width, 0 });
    rounded(ImageCornerBottomRight) ? path.addArc({ width - r, height - r }, r, 0, 0.5 * kPi, true)
                                    : path.lineTo({ width, height });
    rounded(ImageCornerBottomLeft) ? path.addArc({ r, height - r }, r, 0.5 * kPi, kPi, true) : path.lineTo({ 0, height });
    path.closePath();
    return path;
}

} // namespace

std::shared_ptr<kit::ui::Image> roundedRectWith(const kit::ui::Image& image, float radius, int32_t cornerMask)
{
    double width = std::trunc(image.size().width), height = std::trunc(image.size().height);
    if (width < 1 || height < 1)
        return nullptr; // No bitmap of no size.
    kit::ui::ImageContext context({ width, height }, false, 1);
    context.clipToPath(outline(width, height, radius, cornerMask));
    context.drawImage(image, { 0, 0, width, height });
    return context.takeImage();
}

std::shared_ptr<kit::ui::Image> grayImage(const kit::ui::Image& image)
{
    return kit::media::ImageFilters::grayImage(image);
}

} // namespace zelmora
