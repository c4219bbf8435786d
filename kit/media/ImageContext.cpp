#include "kit/media/ImageContext.h"

#include "kit/media/FontMap.h"
#include "kit/media/GaussianBlur.h"
#include "kit/media/ScreenScale.h"
#include "kit/media/ShownText.h"
#include "kit/media/TextLayout.h"
#include "kit/media/TextLayoutCache.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace kit::ui {

namespace {

constexpr double DEFAULT_SHADOW_ALPHA = 1.0 / 3;

int pixelsFor(double points, double scale) { return std::max(0, static_cast<int>(std::ceil(points * scale - 1e-9))); }

// The pieces of a nine-part image along one axis: from (image points) and to (target points).
struct Span {
    double from0, from1, to0, to1;
};

std::vector<Span> spans(double imageLength, double cap0, double cap1, double start, double length)
{
    double shrink = cap0 + cap1 > length && cap0 + cap1 > 0 ? length / (cap0 + cap1) : 1;
    double to0 = cap0 * shrink, to1 = cap1 * shrink;
    return { { 0, cap0, start, start + to0 }, { cap0, imageLength - cap1, start + to0, start + length - to1 },
        { imageLength - cap1, imageLength, start + length - to1, start + length } };
}

// Moves the joins between the pieces onto whole device pixels, the axis reaching the device as
// `factor` × coordinate + `offset`. Two pieces that meet inside a pixel each cover part of it,
// and what lies beneath shows through both: a light seam on a stretched button at a scale that
// is not whole. The outer edges stay where they are.
void snapSpanJoins(std::vector<Span>& pieces, double factor, double offset)
{
    if (factor == 0 || pieces.empty())
        return;
    double first = pieces.front().to0, last = pieces.back().to1;
    double low = std::min(first, last), high = std::max(first, last);
    for (size_t i = 0; i + 1 < pieces.size(); ++i) {
        // Halves round up, so that a picture moved by whole pixels snaps the same way.
        double snapped = (std::floor(factor * pieces[i].to1 + offset + 0.5) - offset) / factor;
        double join = std::clamp(snapped, low, high);
        // Joins keep their order whatever the rounding; a piece may shrink to nothing.
        join = first <= last ? std::max(join, pieces[i].to0) : std::min(join, pieces[i].to0);
        pieces[i].to1 = pieces[i + 1].to0 = join;
    }
}

void addPath(cairo_t* cr, const Path& path)
{
    cairo_new_path(cr);
    for (const auto& element : path.elements()) {
        const auto& p = element.points;
        switch (element.kind) {
        case PathElement::Kind::Move:
            cairo_move_to(cr, p[0].x, p[0].y);
            break;
        case PathElement::Kind::Line:
            cairo_line_to(cr, p[0].x, p[0].y);
            break;
        case PathElement::Kind::Curve:
            cairo_curve_to(cr, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
            break;
        case PathElement::Kind::Close:
            cairo_close_path(cr);
            break;
        }
    }
}

cairo_fill_rule_t fillRule(FillRule rule)
{
    return rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING;
}

cairo_matrix_t matrixOf(const AffineTransform& t)
{
    return { t.a, t.b, t.c, t.d, t.tx, t.ty };
}

Rect boxOf(double x0, double y0, double x1, double y1)
{
    return { x0, y0, x1 - x0, y1 - y0 };
}

// Glyphs drawn unhinted, at the advances the layout measured: hinting would move them off the
// positions the text was laid out at.
const cairo_font_options_t* unhintedFontOptions()
{
    static const cairo_font_options_t* options = [] {
        auto* made = cairo_font_options_create();
        cairo_font_options_set_hint_style(made, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(made, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_antialias(made, CAIRO_ANTIALIAS_GRAY);
        return made;
    }();
    return options;
}

} // namespace

ImageContext::ImageContext(Size size, bool opaque, double scale)
    : ImageContext(std::make_shared<Bitmap>(pixelsFor(size.width, scale > 0 ? scale : kit::media::mainScreenScale()),
        pixelsFor(size.height, scale > 0 ? scale : kit::media::mainScreenScale()), opaque,
        scale > 0 ? scale : kit::media::mainScreenScale()))
{
    m_size = size;
}

ImageContext::ImageContext(std::shared_ptr<Bitmap> target)
    : m_size(target->size())
    , m_scale(target->scale())
    , m_bitmap(std::move(target))
    , m_cairo(cairo_create(m_bitmap->surface()))
{
    cairo_scale(m_cairo, m_scale, m_scale);
    cairo_set_font_options(m_cairo, unhintedFontOptions());
    cairo_set_line_join(m_cairo, CAIRO_LINE_JOIN_MITER);
}

ImageContext::~ImageContext()
{
    cairo_destroy(m_cairo);
}

void ImageContext::saveGState()
{
    m_saved.push_back(m_state);
    cairo_save(m_cairo);
}

void ImageContext::restoreGState()
{
    if (m_saved.empty())
        return;
    m_state = std::move(m_saved.back());
    m_saved.pop_back();
    cairo_restore(m_cairo);
}

void ImageContext::translateCTM(double tx, double ty)
{
    cairo_translate(m_cairo, tx, ty);
}

void ImageContext::scaleCTM(double sx, double sy)
{
    // A scale of zero would leave Cairo's transform uninvertible, and the context unusable.
    if (sx == 0 || sy == 0 || !std::isfinite(sx) || !std::isfinite(sy))
        return clipToRect({});
    cairo_scale(m_cairo, sx, sy);
}

void ImageContext::concatCTM(const AffineTransform& transform)
{
    if (std::abs(transform.determinant()) < 1e-12 || !std::isfinite(transform.determinant()))
        return clipToRect({});
    auto matrix = matrixOf(transform);
    cairo_transform(m_cairo, &matrix);
}

AffineTransform ImageContext::currentTransform() const
{
    cairo_matrix_t m;
    cairo_get_matrix(m_cairo, &m);
    return { m.xx, m.yx, m.xy, m.yy, m.x0, m.y0 };
}

void ImageContext::setAlpha(double alpha) { m_state.alpha = std::clamp(alpha, 0.0, 1.0); }

void ImageContext::setShadow(Size offset, double blur)
{
    setShadowWithColor(offset, blur, Color::rgb(0, 0, 0, DEFAULT_SHADOW_ALPHA));
}

void ImageContext::setShadowWithColor(Size offset, double blur, std::optional<Color> color)
{
    if (!color || color->alpha <= 0)
        m_state.shadow.reset();
    else
        m_state.shadow = Shadow { offset, std::max(blur, 0.0), *color };
}

void ImageContext::clipToPath(const Path& path, FillRule rule)
{
    addPath(m_cairo, path);
    cairo_set_fill_rule(m_cairo, fillRule(rule));
    cairo_clip(m_cairo);
}

void ImageContext::clipToRect(Rect rect)
{
    cairo_new_path(m_cairo);
    cairo_rectangle(m_cairo, rect.minX(), rect.minY(), std::max(rect.width(), 0.0), std::max(rect.height(), 0.0));
    cairo_clip(m_cairo);
}

void ImageContext::clipToEllipse(Rect rect)
{
    clipToPath(Path::ellipse(rect));
}
void ImageContext::clipToRoundedRect(Rect rect, double radius)
{
    clipToPath(Path::roundedRect(rect, radius));
}

Rect ImageContext::clipBoundingBox() const
{
    double x0, y0, x1, y1;
    cairo_clip_extents(m_cairo, &x0, &y0, &x1, &y1);
    return boxOf(x0, y0, x1, y1);
}

void ImageContext::setSolid(cairo_t* cr, const Color& color, double alpha) const
{
    cairo_set_source_rgba(cr, color.red, color.green, color.blue, std::clamp(color.alpha, 0.0, 1.0) * alpha);
}

void ImageContext::fillPath(const Path& path, FillRule rule)
{
    if (path.isEmpty())
        return;
    auto color = m_state.fillColor;
    perform(path.bounds(), [&](cairo_t* cr, double alpha) {
        addPath(cr, path);
        cairo_set_fill_rule(cr, fillRule(rule));
        setSolid(cr, color, alpha);
        cairo_fill(cr);
    });
}

void ImageContext::strokePath(const Path& path)
{
    if (path.isEmpty())
        return;
    auto color = m_state.strokeColor;
    double width = m_state.lineWidth;
    // Miter joins reach past the line's half width: 10 widths at most, Cairo's limit.
    auto box = path.bounds().insetBy(-5 * width, -5 * width);
    perform(box, [&](cairo_t* cr, double alpha) {
        addPath(cr, path);
        cairo_set_line_width(cr, width);
        setSolid(cr, color, alpha);
        cairo_stroke(cr);
    });
}

void ImageContext::fillRect(Rect rect) { fillPath(Path::rect(rect)); }
void ImageContext::strokeRect(Rect rect) { strokePath(Path::rect(rect)); }
void ImageContext::fillEllipse(Rect rect) { fillPath(Path::ellipse(rect)); }
void ImageContext::strokeEllipse(Rect rect) { strokePath(Path::ellipse(rect)); }

void ImageContext::clearRect(Rect rect)
{
    cairo_save(m_cairo);
    cairo_set_operator(m_cairo, CAIRO_OPERATOR_CLEAR);
    cairo_rectangle(m_cairo, rect.minX(), rect.minY(), rect.width(), rect.height());
    cairo_fill(m_cairo);
    cairo_restore(m_cairo);
}

// Cairo pads a gradient both ways or neither: a side that is not drawn is cut off by the line
// across the gradient's end there, through a polygon reaching past the clip.
void ImageContext::drawLinearGradient(const Gradient& gradient, Point start, Point end, unsigned options)
{
    double dx = end.x - start.x, dy = end.y - start.y, length = std::hypot(dx, dy);
    if (length <= 0 || gradient.stops.empty())
        return;
    auto clip = clipBoundingBox();
    if (clip.isEmpty())
        return;
    double reach = std::hypot(clip.width(), clip.height()) + std::hypot(clip.midX() - start.x, clip.midY() - start.y)
        + length;
    double ux = dx / length, uy = dy / length;
    double before = options & GradientDrawsBeforeStartLocation ? reach : 0;
    double after = options & GradientDrawsAfterEndLocation ? reach : 0;
    Point from { start.x - ux * before, start.y - uy * before }, to { end.x + ux * after, end.y + uy * after };
    Point side { -uy * reach, ux * reach };
    auto area = Path::polygon({ { from.x + side.x, from.y + side.y }, { to.x + side.x, to.y + side.y },
        { to.x - side.x, to.y - side.y }, { from.x - side.x, from.y - side.y } });
    perform(clip, [&](cairo_t* cr, double alpha) {
        auto* pattern = cairo_pattern_create_linear(start.x, start.y, end.x, end.y);
        for (const auto& stop : gradient.stops) {
            const auto& c = stop.color;
            cairo_pattern_add_color_stop_rgba(pattern, std::clamp(stop.location, 0.0, 1.0), c.red, c.green, c.blue,
                std::clamp(c.alpha, 0.0, 1.0) * alpha);
        }
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
        addPath(cr, area);
        cairo_set_source(cr, pattern);
        cairo_fill(cr);
        cairo_pattern_destroy(pattern);
    });
}

void ImageContext::drawImage(const Image& image, Rect rect, double alpha)
{
    auto size = image.size();
    if (size.width <= 0 || size.height <= 0)
        return;
    auto bitmap = image.bitmap();
    if (!image.isResizable())
        return drawSurface(bitmap->surface(), image.scale(), { 0, 0, size.width, size.height }, rect, alpha);
    auto insets = image.capInsets();
    auto columns = spans(size.width, insets.left, insets.right, rect.minX(), rect.width());
    auto rows = spans(size.height, insets.top, insets.bottom, rect.minY(), rect.height());
    // Only where each axis lands on one axis of the pixels (straight or quarter-turned); a picture
    // turned at a slant has no pixel edge to meet on.
    auto toDevice = currentTransform();
    if (toDevice.b == 0 && toDevice.c == 0) {
        snapSpanJoins(columns, toDevice.a, toDevice.tx);
        snapSpanJoins(rows, toDevice.d, toDevice.ty);
    } else if (toDevice.a == 0 && toDevice.d == 0) {
        snapSpanJoins(columns, toDevice.b, toDevice.ty);
        snapSpanJoins(rows, toDevice.c, toDevice.tx);
    }
    for (const auto& row : rows) {
        for (const auto& column : columns) {
            drawSurface(bitmap->surface(), image.scale(),
                { column.from0, row.from0, column.from1 - column.from0, row.from1 - row.from0 },
                { column.to0, row.to0, column.to1 - column.to0, row.to1 - row.to0 }, alpha);
        }
    }
}

void ImageContext::drawImageAtPoint(const Image& image, Point point, double alpha)
{
    drawImage(image, { point, image.size() }, alpha);
}

// One fill with a repeating pattern rather than a picture drawn per tile: a full-screen paper of
// small tiles is hundreds of pictures. The pattern's transform scales points to the image's pixels
// about the current origin, so a whole-pixel move of the origin moves the samples exactly.
void ImageContext::drawTiledImage(const Image& image, Rect area)
{
    auto size = image.size();
    if (size.width <= 0 || size.height <= 0 || area.width() <= 0 || area.height() <= 0)
        return;
    auto bitmap = image.bitmap();
    perform(area, [&](cairo_t* cr, double globalAlpha) {
        auto* pattern = cairo_pattern_create_for_surface(bitmap->surface());
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
        cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
        cairo_matrix_t toPicture;
        cairo_matrix_init_scale(&toPicture, image.pixelWidth() / size.width, image.pixelHeight() / size.height);
        cairo_pattern_set_matrix(pattern, &toPicture);
        cairo_save(cr);
        cairo_new_path(cr);
        cairo_rectangle(cr, area.minX(), area.minY(), area.width(), area.height());
        cairo_clip(cr);
        cairo_set_source(cr, pattern);
        cairo_paint_with_alpha(cr, globalAlpha);
        cairo_restore(cr);
        cairo_pattern_destroy(pattern);
    });
}

void ImageContext::drawBitmap(const Bitmap& bitmap, Rect rect, double alpha)
{
    auto size = bitmap.size();
    drawSurface(bitmap.surface(), bitmap.scale(), { 0, 0, size.width, size.height }, rect, alpha);
}

// `source` in the image's points, `target` in the current coordinates. A part of the image is
// drawn from a view of just that part, so that its edges never blend in the pixels beside it.
void ImageContext::drawSurface(cairo_surface_t* surface, double pixelScale, Rect source, Rect target, double alpha)
{
    if (source.width() <= 0 || source.height() <= 0 || target.width() <= 0 || target.height() <= 0)
        return;
    double x0 = std::round(source.minX() * pixelScale), y0 = std::round(source.minY() * pixelScale);
    double x1 = std::round(source.maxX() * pixelScale), y1 = std::round(source.maxY() * pixelScale);
    if (x1 <= x0 || y1 <= y0)
        return;
    bool whole = x0 == 0 && y0 == 0 && x1 == cairo_image_surface_get_width(surface)
        && y1 == cairo_image_surface_get_height(surface);
    auto* part = whole ? cairo_surface_reference(surface)
                       : cairo_surface_create_for_rectangle(surface, x0, y0, x1 - x0, y1 - y0);
    double opacity = std::clamp(alpha, 0.0, 1.0);
    Size pixels { x1 - x0, y1 - y0 };
    perform(target, [&](cairo_t* cr, double globalAlpha) {
        auto* pattern = cairo_pattern_create_for_surface(part);
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
        cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
        cairo_save(cr);
        cairo_new_path(cr);
        if (!placeOnPixelGrid(cr, pattern, pixels, target)) {
            cairo_matrix_t matrix;
            cairo_matrix_init_scale(&matrix, pixels.width / target.width(), pixels.height / target.height());
            cairo_matrix_translate(&matrix, -target.minX(), -target.minY());
            cairo_pattern_set_matrix(pattern, &matrix);
            cairo_rectangle(cr, target.minX(), target.minY(), target.width(), target.height());
        }
        cairo_clip(cr);
        cairo_set_source(cr, pattern);
        cairo_paint_with_alpha(cr, opacity * globalAlpha);
        cairo_restore(cr);
        cairo_pattern_destroy(pattern);
    });
    cairo_surface_destroy(part);
}

// Content that moves by whole pixels keeps its pixels (a scroll), so a picture drawn whole pixels
// further along must come out as the same samples. Left to Cairo, the place and scale in points
// reach pixman's 16.16 fixed point through a transform inverted in doubles and split at offsets of
// Cairo's choosing, and round differently at every place. Here the picture's box on the pixels is
// put on a grid of 1/256 pixel (exact in Cairo's 24.8 coordinates), its scale on one of 2^-15 (so
// that a pixel centre, at a half, maps exactly) and its origin on one of 2^-16: every value Cairo
// and pixman compute from them is then exact, and a shift by whole pixels shifts the samples
// exactly. Only for a transform without turns or slants, as content is scrolled; false otherwise,
// nothing done.
bool ImageContext::placeOnPixelGrid(cairo_t* cr, cairo_pattern_t* pattern, Size pixels, Rect target)
{
    cairo_matrix_t ctm;
    cairo_get_matrix(cr, &ctm);
    if (ctm.xy != 0 || ctm.yx != 0)
        return false;
    auto onGrid = [](double value, double steps) { return std::floor(value * steps + 0.5) / steps; };
    double left = onGrid(ctm.xx * target.minX() + ctm.x0, 256), right = onGrid(ctm.xx * target.maxX() + ctm.x0, 256);
    double top = onGrid(ctm.yy * target.minY() + ctm.y0, 256), bottom = onGrid(ctm.yy * target.maxY() + ctm.y0, 256);
    if (left == right || top == bottom)
        return false;
    // Each of the picture's axes, centred on the box's centre (where its rounding matters least).
    double xx = onGrid(pixels.width / (right - left), 32768), yy = onGrid(pixels.height / (bottom - top), 32768);
    if (xx == 0 || yy == 0)
        return false;
    cairo_matrix_t toPicture;
    cairo_matrix_init(&toPicture, xx, 0, 0, yy, onGrid(pixels.width / 2 - xx * (left + right) / 2, 65536),
        onGrid(pixels.height / 2 - yy * (top + bottom) / 2, 65536));
    cairo_pattern_set_matrix(pattern, &toPicture);
    cairo_identity_matrix(cr);
    cairo_rectangle(cr, std::min(left, right), std::min(top, bottom), std::abs(right - left), std::abs(bottom - top));
    return true;
}

void ImageContext::drawText(std::string_view text, Point point, const Font& font) { drawLine(text, point, font); }

void ImageContext::drawText(std::string_view text, Rect rect, const Font& font, LineBreakMode mode, TextAlignment alignment)
{
    auto lineHeight = TextMeasurer::lineHeight(font);
    auto lines = TextMeasurer::linesOfText(text, font, rect.size, mode);
    // Only the lines the clip lets through are shaped and drawn (a long text view shows a few of
    // its many); a line's glyphs may reach a line beyond it either way, and a shadow further.
    auto clip = clipBoundingBox();
    for (size_t i = 0; i < lines.size(); ++i) {
        double top = rect.minY() + static_cast<double>(i) * lineHeight;
        if (!m_state.shadow && (top + 2 * lineHeight < clip.minY() || top - lineHeight > clip.maxY()))
            continue;
        double x = rect.minX();
        if (alignment == TextAlignment::Center)
            x += (rect.width() - lines[i].width) / 2;
        else if (alignment == TextAlignment::Right)
            x += rect.width() - lines[i].width;
        drawLine(lines[i].text, { x, rect.minY() + static_cast<double>(i) * lineHeight }, font);
    }
}

// Shaped and placed by the text engine, on the font's baseline. Glyphs turn and scale with the
// transform but are never mirrored: in a flipped context (text frames draw in one) they stand
// upright on their baseline, as the platform's text drawing does.
void ImageContext::drawLine(std::string_view text, Point point, const Font& font)
{
    if (font.pointSize <= 0 || text.empty())
        return;
    auto held = kit::media::FontMap::shared().lock();
    auto kept = kit::media::TextLayoutCache::shared().line(kit::media::ShownText::line(text, font), font);
    const auto& layout = *kept;
    if (layout.lines().empty())
        return;
    double size = font.pointSize;
    double baseline = point.y + kit::media::FontMap::shared().metrics(font).ascent;
    bool flipped = currentTransform().determinant() < 0;
    bool coloured = layout.hasColourGlyphs();
    // Marks and tall scripts reach well past the system face's ascent and descent.
    auto box = boxOf(point.x - size, baseline - 2 * size, point.x + layout.widestLine() + size, baseline + 2 * size);
    auto color = m_state.fillColor;
    perform(box, [&](cairo_t* cr, double alpha) {
        double opacity = std::clamp(color.alpha, 0.0, 1.0) * alpha;
        // Cairo draws colour glyphs opaque whatever the source: faded text fades them as a group.
        bool faded = coloured && opacity < 1;
        if (faded) {
            cairo_push_group(cr);
            cairo_set_source_rgb(cr, color.red, color.green, color.blue);
        } else {
            setSolid(cr, color, alpha);
        }
        cairo_save(cr);
        cairo_translate(cr, point.x, baseline);
        if (flipped)
            cairo_scale(cr, 1, -1);
        layout.drawLine(cr, 0, 0, 0);
        cairo_restore(cr);
        if (faded) {
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, opacity);
        }
    });
}

void ImageContext::perform(Rect userBox, const Operation& operation)
{
    if (m_state.alpha <= 0)
        return;
    if (m_state.shadow)
        return performWithShadow(userBox, operation);
    operation(m_cairo, m_state.alpha);
}

// Cairo has no shadows: the operation is drawn into pixels of its own, whose alpha, blurred and
// coloured, goes down first, at the offset (in points, unturned by the transform, as the platform's).
void ImageContext::performWithShadow(Rect userBox, const Operation& operation)
{
    const auto& shadow = *m_state.shadow;
    double x0 = userBox.minX(), y0 = userBox.minY(), x1 = userBox.maxX(), y1 = userBox.maxY();
    cairo_user_to_device(m_cairo, &x0, &y0);
    cairo_user_to_device(m_cairo, &x1, &y1);
    double x2 = userBox.minX(), y2 = userBox.maxY(), x3 = userBox.maxX(), y3 = userBox.minY();
    cairo_user_to_device(m_cairo, &x2, &y2);
    cairo_user_to_device(m_cairo, &x3, &y3);
    double sigma = shadow.blur * m_scale / 2;
    int spread = kit::media::GaussianBlur::spread(sigma);
    double offsetX = shadow.offset.width * m_scale, offsetY = shadow.offset.height * m_scale;
    // Only what can reach the bitmap, the shadow's way included.
    double reachX = std::abs(offsetX) + spread + 1, reachY = std::abs(offsetY) + spread + 1;
    int left = static_cast<int>(std::floor(std::max(std::min({ x0, x1, x2, x3 }), -reachX))) - 1;
    int top = static_cast<int>(std::floor(std::max(std::min({ y0, y1, y2, y3 }), -reachY))) - 1;
    int right = static_cast<int>(std::ceil(std::min(std::max({ x0, x1, x2, x3 }), m_bitmap->pixelWidth() + reachX)))
        + 1;
    int bottom = static_cast<int>(std::ceil(std::min(std::max({ y0, y1, y2, y3 }), m_bitmap->pixelHeight() + reachY)))
        + 1;
    if (right <= left || bottom <= top)
        return;
    int width = right - left, height = bottom - top;
    auto* layer = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    auto* layerCairo = cairo_create(layer);
    cairo_matrix_t matrix;
    cairo_get_matrix(m_cairo, &matrix);
    matrix.x0 -= left;
    matrix.y0 -= top;
    cairo_set_matrix(layerCairo, &matrix);
    cairo_set_font_options(layerCairo, unhintedFontOptions());
    cairo_set_line_join(layerCairo, CAIRO_LINE_JOIN_MITER);
    operation(layerCairo, 1);
    cairo_destroy(layerCairo);
    cairo_surface_flush(layer);

    int castWidth = width + 2 * spread, castHeight = height + 2 * spread;
    std::vector<float> alpha(static_cast<size_t>(castWidth) * static_cast<size_t>(castHeight), 0.0f);
    const auto* pixels = cairo_image_surface_get_data(layer);
    int stride = cairo_image_surface_get_stride(layer);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(pixels + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x)
            alpha[static_cast<size_t>(y + spread) * static_cast<size_t>(castWidth) + static_cast<size_t>(x + spread)] =
                static_cast<float>(row[x] >> 24) / 255.0f;
    }
    kit::media::GaussianBlur::apply(alpha, castWidth, castHeight, 1, sigma);
    auto* cast = cairo_image_surface_create(CAIRO_FORMAT_A8, castWidth, castHeight);
    auto* castPixels = cairo_image_surface_get_data(cast);
    int castStride = cairo_image_surface_get_stride(cast);
    for (int y = 0; y < castHeight; ++y) {
        for (int x = 0; x < castWidth; ++x) {
            float value = alpha[static_cast<size_t>(y) * static_cast<size_t>(castWidth) + static_cast<size_t>(x)];
            castPixels[static_cast<std::ptrdiff_t>(y) * castStride + x] = static_cast<std::uint8_t>(
                std::lround(std::clamp(value, 0.0f, 1.0f) * 255));
        }
    }
    cairo_surface_mark_dirty(cast);

    cairo_save(m_cairo);
    cairo_identity_matrix(m_cairo);
    setSolid(m_cairo, shadow.color, m_state.alpha);
    cairo_mask_surface(m_cairo, cast, left - spread + std::round(offsetX), top - spread + std::round(offsetY));
    cairo_set_source_surface(m_cairo, layer, left, top);
    cairo_paint_with_alpha(m_cairo, m_state.alpha);
    cairo_restore(m_cairo);
    cairo_surface_destroy(cast);
    cairo_surface_destroy(layer);
}

std::shared_ptr<Image> ImageContext::image() const
{
    if (!m_bitmap)
        return std::make_shared<Image>(0, 0, m_scale);
    cairo_surface_flush(m_bitmap->surface());
    return m_bitmap->toImage();
}

std::shared_ptr<Image> ImageContext::takeImage()
{
    if (!m_bitmap)
        return image();
    cairo_destroy(m_cairo);
    cairo_surface_flush(m_bitmap->surface());
    // A canvas of its own hands its pixels on; one drawn into for another owner is copied.
    std::shared_ptr<Image> taken;
    if (m_bitmap.use_count() == 1) {
        m_bitmap->becomeOpaqueIfCovered();
        taken = std::make_shared<Image>(std::shared_ptr<const Bitmap>(std::move(m_bitmap)));
    } else {
        taken = m_bitmap->toImage();
    }
    m_bitmap = std::make_shared<Bitmap>(0, 0, false, m_scale);
    m_cairo = cairo_create(m_bitmap->surface());
    return taken;
}

} // namespace kit::ui
