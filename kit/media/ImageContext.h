#pragma once

// An offscreen drawing context that produces an image, as the platform's image contexts do: a
// size in points, opaque or not (an opaque one starts black), and a scale (0 means the main
// screen's). Coordinates are points with the origin at the top left and y growing downwards; the
// current transform is any affine one. Cairo draws: one cairo_t over one bitmap per context.
//
// Graphics state (fill and stroke colours, line width, alpha, shadow, clip, transform) persists
// between calls until changed or restored. Text is drawn in the fill colour at the positions
// TextMeasurer lays it out at. A shadow's blur is the platform's: a Gaussian whose sigma is half
// the blur. Not thread-safe; use one context per thread (contexts on different threads are fine).

#include "kit/graphics/Font.h"
#include "kit/media/Bitmap.h"
#include "kit/media/Gradient.h"
#include "kit/media/Image.h"
#include "kit/media/Path.h"
#include "kit/media/TextMeasurer.h"

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_pattern cairo_pattern_t;

namespace kit::ui {

class ImageContext {
public:
    ImageContext(Size size, bool opaque, double scale);
    // Draws into `target` as it is (nothing cleared), a point being bitmap->scale() pixels.
    explicit ImageContext(std::shared_ptr<Bitmap> target);
    ~ImageContext();
    ImageContext(const ImageContext&) = delete;
    ImageContext& operator=(const ImageContext&) = delete;

    Size size() const { return m_size; }
    double scale() const { return m_scale; }

    void saveGState();
    void restoreGState(); // An unbalanced restore does nothing.
    void translateCTM(double tx, double ty);
    void scaleCTM(double sx, double sy);
    // `transform` applied to what is drawn next, before the current transform.
    void concatCTM(const AffineTransform& transform);
    // Points to the bitmap's pixels.
    AffineTransform currentTransform() const;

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
    // The clip's box in the current coordinates; empty when nothing can be drawn.
    Rect clipBoundingBox() const;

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
    // Fills `area` with the image repeated at its own size, the tiles lined up with the current
    // origin (a pattern colour's fill).
    void drawTiledImage(const Image& image, Rect area);
    // Pixels drawn before (a view's kept picture), stretched over `rect`.
    void drawBitmap(const Bitmap& bitmap, Rect rect, double alpha = 1);

    // One line with its top left at `point`.
    void drawText(std::string_view text, Point point, const Font& font);
    // Wrapped and truncated into `rect` as TextMeasurer lays it out.
    void drawText(std::string_view text, Rect rect, const Font& font, LineBreakMode mode, TextAlignment alignment);

    // The pixels drawn so far, shared: later drawing shows in them.
    const std::shared_ptr<Bitmap>& bitmap() const { return m_bitmap; }
    // A copy of the pixels as an image.
    std::shared_ptr<Image> image() const;
    // The image, after which the context draws nothing: the image keeps the context's pixels as
    // they are, copied only when another holds the bitmap too. Best as a canvas's last word.
    std::shared_ptr<Image> takeImage();

private:
    struct Shadow {
        Size offset;
        double blur = 0;
        Color color;
    };
    struct State {
        Color fillColor = Color::black();
        Color strokeColor = Color::black();
        double lineWidth = 1;
        double alpha = 1;
        std::optional<Shadow> shadow;
    };
    // Draws in the given cairo_t, whose transform is the context's, at the given global alpha.
    using Operation = std::function<void(cairo_t*, double alpha)>;

    void setSolid(cairo_t* cr, const Color& color, double alpha) const;
    // `userBox` (in the current coordinates) bounds what `operation` covers.
    void perform(Rect userBox, const Operation& operation);
    void performWithShadow(Rect userBox, const Operation& operation);
    void drawSurface(cairo_surface_t* surface, double pixelScale, Rect source, Rect target, double alpha);
    // Sets the pattern's transform to draw the picture's `pixels` over `target` and adds `target`
    // to the path, both on pixels; false (nothing set) when the transform turns or slants.
    static bool placeOnPixelGrid(cairo_t* cr, cairo_pattern_t* pattern, Size pixels, Rect target);
    void drawLine(std::string_view text, Point point, const Font& font);

    Size m_size;
    double m_scale;
    std::shared_ptr<Bitmap> m_bitmap;
    cairo_t* m_cairo;
    State m_state;
    std::vector<State> m_saved;
};

} // namespace kit::ui
