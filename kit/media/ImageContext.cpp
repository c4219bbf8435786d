#include "kit/media/ImageContext.h"

#include "kit/media/FontFaces.h"
#include "kit/media/GaussianBlur.h"
#include "kit/media/ImageResampler.h"
#include "kit/media/ScreenScale.h"
#include "kit/media/Stroker.h"
#include "kit/foundation/Text.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kit::ui {

namespace {

using kit::media::CoverageMask;
using CanvasLayer = kit::media::Layer;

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

// `cells` holds width x height coverages, row by row.
void addGlyph(std::vector<float>& cells, int width, int height, const kit::media::GlyphBitmap& glyph, int left, int top)
{
    for (int row = 0; row < glyph.height; ++row) {
        int y = top + row;
        if (y < 0 || y >= height)
            continue;
        for (int column = 0; column < glyph.width; ++column) {
            int x = left + column;
            if (x < 0 || x >= width)
                continue;
            auto& cell = cells[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
            cell = std::min(1.0f, cell + glyph.coverage[static_cast<size_t>(row * glyph.width + column)] / 255.0f);
        }
    }
}

} // namespace

Rect ImageContext::Transform::map(Rect r) const
{
    auto a = map(r.origin);
    auto b = map(Point { r.maxX(), r.maxY() });
    return { std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y) };
}

ImageContext::ImageContext(Size size, bool opaque, double scale)
    : ImageContext(size, opaque, scale, 0, std::numeric_limits<int>::max())
{
}

ImageContext::ImageContext(Size size, bool opaque, double scale, int firstRow, int endRow)
    : m_size(size)
    , m_scale(scale > 0 ? scale : kit::media::mainScreenScale())
    , m_canvas(pixelsFor(size.width, m_scale), pixelsFor(size.height, m_scale), opaque, firstRow, endRow)
{
    m_state.ctm = { m_scale, m_scale, 0, 0 };
}

std::shared_ptr<Image> ImageContext::drawInBands(Size size, bool opaque, double scale, const Drawing& draw)
{
    double pixelScale = scale > 0 ? scale : kit::media::mainScreenScale();
    auto width = static_cast<size_t>(std::max(pixelsFor(size.width, pixelScale), 1));
    auto height = static_cast<size_t>(pixelsFor(size.height, pixelScale));
    size_t rowBytes = width * (opaque ? 3 : 4) * sizeof(float);
    // Bands of equal height, so that the last is not a sliver drawn for a few rows.
    size_t bands = std::max<size_t>((height * rowBytes + kBandBytes - 1) / kBandBytes, 1);
    auto rows = static_cast<int>(std::min<size_t>((height + bands - 1) / bands, std::numeric_limits<int>::max()));
    return drawInBands(size, opaque, scale, rows, draw);
}

std::shared_ptr<Image> ImageContext::drawInBands(Size size, bool opaque, double scale, int bandRows,
    const Drawing& draw)
{
    double pixelScale = scale > 0 ? scale : kit::media::mainScreenScale();
    int width = pixelsFor(size.width, pixelScale), height = pixelsFor(size.height, pixelScale);
    auto image = std::make_shared<Image>(width, height, pixelScale);
    bandRows = std::max(bandRows, 1);
    for (int y = 0; y < height; y += std::min(bandRows, height - y)) {
        ImageContext band(size, opaque, pixelScale, y, y + std::min(bandRows, height - y));
        draw(band);
        band.m_canvas.bandToBytes(image->rgba().data());
    }
    return image;
}

bool ImageContext::outsideBand(double y0, double y1) const
{
    return y1 <= m_canvas.firstRow() || y0 >= m_canvas.endRow();
}

void ImageContext::saveGState() { m_saved.push_back(m_state); }

void ImageContext::restoreGState()
{
    if (m_saved.empty())
        return;
    m_state = std::move(m_saved.back());
    m_saved.pop_back();
}

void ImageContext::translateCTM(double tx, double ty)
{
    m_state.ctm.tx += tx * m_state.ctm.sx;
    m_state.ctm.ty += ty * m_state.ctm.sy;
}

void ImageContext::scaleCTM(double sx, double sy)
{
    m_state.ctm.sx *= sx;
    m_state.ctm.sy *= sy;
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

CoverageMask ImageContext::cover(const std::vector<Polyline>& polygons, FillRule rule, bool wholly) const
{
    int width = m_canvas.width(), height = m_canvas.height();
    if (wholly)
        return kit::media::Rasterizer::fill(polygons, rule, width, height);
    return kit::media::Rasterizer::fillRows(polygons, rule, width, height, m_canvas.firstRow(), m_canvas.endRow());
}

std::vector<Polyline> ImageContext::flattened(const Path& path) const
{
    const auto& t = m_state.ctm;
    return path.flatten(t.sx, t.sy, t.tx, t.ty);
}

// A shadow is blurred from the whole shape, also from rows outside the band.
CoverageMask ImageContext::rasterize(const Path& path, FillRule rule) const
{
    return cover(flattened(path), rule, m_state.shadow.has_value());
}

CoverageMask ImageContext::strokeMask(const Path& path) const
{
    const auto& t = m_state.ctm;
    double width = m_state.lineWidth * (std::abs(t.sx) + std::abs(t.sy)) / 2;
    auto outline = kit::media::Stroker::outline(flattened(path), width);
    return cover(outline, FillRule::NonZero, m_state.shadow.has_value());
}

// Clips and clears are read pixel by pixel where the canvas has pixels, never blurred.
void ImageContext::clipToPath(const Path& path, FillRule rule)
{
    auto mask = cover(flattened(path), rule, false);
    if (m_state.clip)
        mask = mask.intersected(*m_state.clip);
    m_state.clip = std::make_shared<CoverageMask>(std::move(mask));
}

void ImageContext::clipToRect(Rect rect) { clipToPath(Path::rect(rect)); }
void ImageContext::clipToEllipse(Rect rect) { clipToPath(Path::ellipse(rect)); }
void ImageContext::clipToRoundedRect(Rect rect, double radius) { clipToPath(Path::roundedRect(rect, radius)); }

void ImageContext::fillPath(const Path& path, FillRule rule)
{
    paintSolid(rasterize(path, rule), m_state.fillColor);
}

void ImageContext::strokePath(const Path& path)
{
    paintSolid(strokeMask(path), m_state.strokeColor);
}
void ImageContext::fillRect(Rect rect) { fillPath(Path::rect(rect)); }
void ImageContext::strokeRect(Rect rect) { strokePath(Path::rect(rect)); }
void ImageContext::fillEllipse(Rect rect) { fillPath(Path::ellipse(rect)); }
void ImageContext::strokeEllipse(Rect rect) { strokePath(Path::ellipse(rect)); }

void ImageContext::clearRect(Rect rect)
{
    m_canvas.clear(cover(flattened(Path::rect(rect)), FillRule::NonZero, false), m_state.clip.get());
}

void ImageContext::drawLinearGradient(const Gradient& gradient, Point start, Point end, unsigned options)
{
    auto s = m_state.ctm.map(start), e = m_state.ctm.map(end);
    double dx = e.x - s.x, dy = e.y - s.y, lengthSquared = dx * dx + dy * dy;
    if (lengthSquared <= 0 || gradient.stops.empty())
        return;
    // Rows [y0, y1) of the canvas in the gradient's colours.
    auto rows = [&](int y0, int y1) {
        CanvasLayer layer { 0, y0, m_canvas.width(), y1 - y0,
            std::vector<float>(static_cast<size_t>(m_canvas.width()) * static_cast<size_t>(y1 - y0) * 4) };
        for (int y = y0; y < y1; ++y) {
            for (int x = 0; x < layer.width; ++x) {
                double t = ((x + 0.5 - s.x) * dx + (y + 0.5 - s.y) * dy) / lengthSquared;
                if ((t < 0 && !(options & GradientDrawsBeforeStartLocation))
                    || (t > 1 && !(options & GradientDrawsAfterEndLocation)))
                    continue;
                auto color = gradient.colorAt(t);
                auto* pixel =
                    &layer
                         .rgba[(static_cast<size_t>(y - y0) * static_cast<size_t>(layer.width) + static_cast<size_t>(x))
                             * 4];
                float a = static_cast<float>(std::clamp(color.alpha, 0.0, 1.0));
                pixel[0] = static_cast<float>(color.red) * a;
                pixel[1] = static_cast<float>(color.green) * a;
                pixel[2] = static_cast<float>(color.blue) * a;
                pixel[3] = a;
            }
        }
        return layer;
    };
    // A shadow is blurred from the whole gradient; otherwise the canvas takes the rows it has in
    // bands, as pictures are, without a second canvas's worth of floats.
    if (m_state.shadow)
        return paint(rows(0, m_canvas.height()));
    int last = m_canvas.endRow(), band = kit::media::ImageResampler::kBandRows;
    for (int y = m_canvas.firstRow(); y < last; y += band)
        paint(rows(y, std::min(y + band, last)));
}

void ImageContext::drawImage(const Image& image, Rect rect, double alpha)
{
    auto size = image.size();
    if (!image.isResizable())
        return drawImagePart(image, { 0, 0, size.width, size.height }, rect, alpha);
    auto insets = image.capInsets();
    auto columns = spans(size.width, insets.left, insets.right, rect.minX(), rect.width());
    auto rows = spans(size.height, insets.top, insets.bottom, rect.minY(), rect.height());
    for (const auto& row : rows) {
        for (const auto& column : columns) {
            drawImagePart(image, { column.from0, row.from0, column.from1 - column.from0, row.from1 - row.from0 },
                { column.to0, row.to0, column.to1 - column.to0, row.to1 - row.to0 }, alpha);
        }
    }
}

void ImageContext::drawImageAtPoint(const Image& image, Point point, double alpha)
{
    drawImage(image, { point, image.size() }, alpha);
}

// `source` in the image's points, `target` in this context's points.
void ImageContext::drawImagePart(const Image& image, Rect source, Rect target, double alpha)
{
    if (source.width() <= 0 || source.height() <= 0)
        return;
    double s = image.scale();
    Rect pixels { source.minX() * s, source.minY() * s, source.width() * s, source.height() * s };
    auto box = m_state.ctm.map(target); // Rounded outwards to whole pixels at most.
    if (!m_state.shadow && outsideBand(std::floor(box.minY()) - 1, std::ceil(box.maxY()) + 1))
        return;
    auto saved = m_state.alpha;
    m_state.alpha *= std::clamp(alpha, 0.0, 1.0);
    if (m_state.shadow) { // The shadow is blurred from the whole picture's alpha.
        auto layer = kit::media::ImageResampler::resample(image, pixels, box, m_canvas.width(), m_canvas.height());
        if (!layer.isEmpty())
            paint(layer);
    } else {
        kit::media::ImageResampler::resampleInBands(image, pixels, box, m_canvas.width(), m_canvas.height(),
            kit::media::ImageResampler::kBandRows, [this](kit::media::Layer&& band) { paint(band); });
    }
    m_state.alpha = saved;
}

void ImageContext::drawText(std::string_view text, Point point, const Font& font) { drawLine(text, point, font); }

void ImageContext::drawText(std::string_view text, Rect rect, const Font& font, LineBreakMode mode, TextAlignment alignment)
{
    auto lineHeight = TextMeasurer::lineHeight(font);
    auto lines = TextMeasurer::linesOfText(text, font, rect.size, mode);
    for (size_t i = 0; i < lines.size(); ++i) {
        double x = rect.minX();
        if (alignment == TextAlignment::Center)
            x += (rect.width() - lines[i].width) / 2;
        else if (alignment == TextAlignment::Right)
            x += rect.width() - lines[i].width;
        drawLine(lines[i].text, { x, rect.minY() + static_cast<double>(i) * lineHeight }, font);
    }
}

void ImageContext::drawLine(std::string_view text, Point point, const Font& font)
{
    auto& faces = kit::media::FontFaces::shared();
    auto style = font.bold ? kit::media::FaceStyle::Bold : kit::media::FaceStyle::Regular;
    const auto& t = m_state.ctm;
    auto origin = t.map(Point { point.x, point.y + faces.ascender(style) * font.pointSize });
    double pixelSize = font.pointSize * std::abs(t.sy);
    // No glyph of the face reaches further than its box: a line outside the band (and its shadow)
    // is not rendered.
    double reach =
        m_state.shadow ? 2 * m_state.shadow->blur * m_scale + std::abs(m_state.shadow->offset.height) * m_scale : 0;
    if (outsideBand(origin.y - faces.inkAbove(style) * pixelSize - reach - 2,
            origin.y + faces.inkBelow(style) * pixelSize + reach + 2))
        return;
    struct Placed {
        kit::media::GlyphBitmap glyph;
        int left, top;
    };
    std::vector<Placed> placed;
    double pen = origin.x;
    for (const auto& cp : kit::text::decodeUtf8(text)) {
        auto glyph = faces.render(cp.value, style, pixelSize);
        int left = static_cast<int>(std::lround(pen)) + glyph.left;
        int top = static_cast<int>(std::lround(origin.y)) - glyph.top;
        placed.push_back({ std::move(glyph), left, top });
        pen += faces.advance(cp.value, style) * font.pointSize * t.sx;
    }
    // The mask covers only the line's own box on the canvas: a whole-canvas mask per line made
    // pages of text slow to draw.
    int x0 = m_canvas.width(), y0 = m_canvas.height(), x1 = 0, y1 = 0;
    for (const auto& p : placed) {
        x0 = std::min(x0, std::max(p.left, 0));
        y0 = std::min(y0, std::max(p.top, 0));
        x1 = std::max(x1, std::min(p.left + p.glyph.width, m_canvas.width()));
        y1 = std::max(y1, std::min(p.top + p.glyph.height, m_canvas.height()));
    }
    if (x1 <= x0 || y1 <= y0)
        return;
    int width = x1 - x0, height = y1 - y0;
    std::vector<float> cells(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (const auto& p : placed)
        addGlyph(cells, width, height, p.glyph, p.left - x0, p.top - y0);
    CoverageMask mask(width, height);
    for (int y = 0; y < height; ++y)
        mask.setRow(y, &cells[static_cast<size_t>(y) * static_cast<size_t>(width)]);
    auto layer = kit::media::Canvas::solid(mask, m_state.fillColor);
    layer.x = x0;
    layer.y = y0;
    paint(layer);
}

// A shadow is cast from the layer's pixels; without one the colour goes straight onto the canvas.
void ImageContext::paintSolid(const kit::media::CoverageMask& mask, const Color& color)
{
    if (m_state.shadow)
        paint(kit::media::Canvas::solid(mask, color));
    else
        m_canvas.compositeSolid(mask, color, m_state.clip.get(), static_cast<float>(m_state.alpha));
}

void ImageContext::paint(const CanvasLayer& layer)
{
    if (m_state.shadow)
        paintShadow(layer);
    m_canvas.composite(layer, m_state.clip.get(), static_cast<float>(m_state.alpha));
}

void ImageContext::paintShadow(const CanvasLayer& layer)
{
    const auto& shadow = *m_state.shadow;
    double sigma = shadow.blur * m_scale / 2;
    int spread = kit::media::GaussianBlur::spread(sigma);
    CanvasLayer cast { layer.x - spread + static_cast<int>(std::lround(shadow.offset.width * m_scale)),
        layer.y - spread + static_cast<int>(std::lround(shadow.offset.height * m_scale)), layer.width + 2 * spread,
        layer.height + 2 * spread, {} };
    if (outsideBand(cast.y, cast.y + cast.height))
        return;
    std::vector<float> alpha(static_cast<size_t>(cast.width) * static_cast<size_t>(cast.height), 0.0f);
    for (int y = 0; y < layer.height; ++y) {
        for (int x = 0; x < layer.width; ++x)
            alpha[static_cast<size_t>(y + spread) * static_cast<size_t>(cast.width) + static_cast<size_t>(x + spread)]
                = layer.rgba[(static_cast<size_t>(y) * static_cast<size_t>(layer.width) + static_cast<size_t>(x)) * 4 + 3];
    }
    kit::media::GaussianBlur::apply(alpha, cast.width, cast.height, 1, sigma);
    cast.rgba.resize(alpha.size() * 4);
    float a = static_cast<float>(shadow.color.alpha);
    for (size_t i = 0; i < alpha.size(); ++i) {
        cast.rgba[i * 4] = static_cast<float>(shadow.color.red) * a * alpha[i];
        cast.rgba[i * 4 + 1] = static_cast<float>(shadow.color.green) * a * alpha[i];
        cast.rgba[i * 4 + 2] = static_cast<float>(shadow.color.blue) * a * alpha[i];
        cast.rgba[i * 4 + 3] = a * alpha[i];
    }
    m_canvas.composite(cast, m_state.clip.get(), static_cast<float>(m_state.alpha));
}

std::shared_ptr<Image> ImageContext::image() const { return m_canvas.toImage(m_scale); }

std::shared_ptr<Image> ImageContext::takeImage()
{
    return m_canvas.takeImage(m_scale);
}

} // namespace kit::ui
