#pragma once

// An offscreen drawing context that produces an image, as the platform's image contexts do: a
// size in points, opaque or not (an opaque one starts black), and a scale (0 means the main
// screen's). Coordinates are points with the origin at the top left and y growing downwards; the
// current transform supports translation and scaling.
//
// Graphics state (fill and stroke colours, line width, alpha, shadow, clip, transform) persists
// between calls until changed or restored. Text is drawn in the fill colour with the same metrics
// as TextMeasurer. A shadow's blur is the platform's: a Gaussian whose sigma is half the blur.
// Not thread-safe; use one context per thread.

#include "kit/graphics/Font.h"
#include "kit/media/Canvas.h"
#include "kit/media/Gradient.h"
#include "kit/media/Path.h"
#include "kit/media/TextMeasurer.h"

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace kit::ui {

class ImageContext {
public:
    ImageContext(Size size, bool opaque, double scale);

    // The picture `draw` makes in a context of this size, drawn a band of rows at a time into a
    // canvas of at most about kBandBytes of floats (or `bandRows` rows), each band turned into the
    // picture's bytes before the next: the same bytes as one context's takeImage(), without a whole
    // canvas of floats. `draw` runs once per band and must draw the same each time.
    using Drawing = std::function<void(ImageContext&)>;
    static constexpr size_t kBandBytes = size_t { 2 } << 20;
    static std::shared_ptr<Image> drawInBands(Size size, bool opaque, double scale, const Drawing& draw);
    static std::shared_ptr<Image> drawInBands(Size size, bool opaque, double scale, int bandRows, const Drawing& draw);

    Size size() const { return m_size; }
    double scale() const { return m_scale; }

    void saveGState();
    void restoreGState(); // An unbalanced restore does nothing.
    void translateCTM(double tx, double ty);
    void scaleCTM(double sx, double sy);

    void setFillColor(const Color& color) { m_state.fillColor = color; }
    void setStrokeColor(const Color& color) { m_state.strokeColor = color; }
    void setLineWidth(double width) { m_state.lineWidth = width; }
    void setAlpha(double alpha);
    // A shadow under everything drawn next: black at a third of full alpha.
    void setShadow(Size offset, double blur);
    // No colour turns the shadow off.
    void setShadowWithColor(Size offset, double blur, std::optional<Color> color);

    // Each clip narrows the current one.
    void clipToRect(Rect rect);
    void clipToEllipse(Rect rect);
    void clipToRoundedRect(Rect rect, double radius);
    void clipToPath(const Path& path, FillRule rule = FillRule::NonZero);

    void fillRect(Rect rect);
    void strokeRect(Rect rect);
    void clearRect(Rect rect);
    void fillEllipse(Rect rect);
    void strokeEllipse(Rect rect);
    void fillPath(const Path& path, FillRule rule = FillRule::NonZero);
    void strokePath(const Path& path);
    // Fills the clip with the gradient running from `start` to `end`.
    void drawLinearGradient(const Gradient& gradient, Point start, Point end, unsigned options = 0);

    // Stretched over `rect`; an image with cap insets stretches only between its caps.
    void drawImage(const Image& image, Rect rect, double alpha = 1);
    void drawImageAtPoint(const Image& image, Point point, double alpha = 1);

    // One line with its top left at `point`.
    void drawText(std::string_view text, Point point, const Font& font);
    // Wrapped and truncated into `rect` as TextMeasurer lays it out.
    void drawText(std::string_view text, Rect rect, const Font& font, LineBreakMode mode, TextAlignment alignment);

    std::shared_ptr<Image> image() const;
    // The image, made from the canvas's own memory: the context draws nothing afterwards. For a
    // picture as large as a screen, whose bytes and floats would otherwise be held at once.
    std::shared_ptr<Image> takeImage();

private:
    struct Transform {
        double sx = 1, sy = 1, tx = 0, ty = 0;
        Point map(Point p) const { return { p.x * sx + tx, p.y * sy + ty }; }
        Rect map(Rect r) const;
    };
    struct Shadow {
        Size offset;
        double blur = 0;
        Color color;
    };
    struct State {
        Transform ctm;
        Color fillColor = Color::black();
        Color strokeColor = Color::black();
        double lineWidth = 1;
        double alpha = 1;
        std::optional<Shadow> shadow;
        std::shared_ptr<const kit::media::CoverageMask> clip;
    };

    ImageContext(Size size, bool opaque, double scale, int firstRow, int endRow);

    // Whether the canvas's rows [y0, y1) lie outside its band, so that drawing there leaves nothing.
    bool outsideBand(double y0, double y1) const;
    // The path in canvas pixels, through the current transform.
    std::vector<Polyline> flattened(const Path& path) const;
    // Covered in every row, or only in the band's.
    kit::media::CoverageMask cover(const std::vector<Polyline>& polygons, FillRule rule, bool wholly) const;
    kit::media::CoverageMask rasterize(const Path& path, FillRule rule) const;
    kit::media::CoverageMask strokeMask(const Path& path) const;
    void paintSolid(const kit::media::CoverageMask& mask, const Color& color);
    void paint(const kit::media::Layer& layer);
    void paintShadow(const kit::media::Layer& layer);
    void drawImagePart(const Image& image, Rect source, Rect target, double alpha);
    void drawLine(std::string_view text, Point point, const Font& font);

    Size m_size;
    double m_scale;
    kit::media::Canvas m_canvas;
    State m_state;
    std::vector<State> m_saved;
};

} // namespace kit::ui
