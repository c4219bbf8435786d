#pragma once

// Paints what the interface shows: a view tree (or every shown window, alerts and sheets on top)
// recorded into a display list, which a display replays into its kept picture of the screen each
// frame, or painted into an image at a given scale. Each view paints as the platform would,
// placed by its centre, bounds and transform (turned, scaled, moved about its centre): its
// background colour (or pattern), its layer's contents and corner radius, the display list its
// draw() records (text with real glyphs), then its subviews in order, its layer's free sublayers,
// and its border, clipped where the view clips. What draw() records stays inside the view's bounds.
// While animations run, views are where, as faint and in the colour the screen shows them then
// (View::shownState). Controls that draw themselves on the platform (switches, progress bars, page
// dots, activity indicators) get a plain likeness. A display's frame (recordScreen with the
// changed rectangles) calls a view's draw() only when its kept drawing is no longer current
// (View::drawingIsCurrent); every other picture calls draw() afresh, so tests can hold the one
// against the other. Main thread only.

#include "kit/media/Bitmap.h"
#include "kit/media/Image.h"
#include "kit/ui/DrawingContext.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit::ui {

class Layer;
class View;

class ViewPainter {
public:
    // The whole screen: every window shown, lowest level first, at the screen's scale, opaque.
    static std::shared_ptr<Bitmap> ofScreen();
    // The same at another scale (a display smaller than the device's screen).
    static std::shared_ptr<Bitmap> ofScreen(double scale);
    struct PixelSize {
        int width;
        int height;
    };
    // The screen's size in pixels at `scale`, as ofScreen() draws it.
    static PixelSize screenPixels(double scale);
    // What ofScreen() draws, as PNG bytes: drawn and written a band of rows at a time, so that a
    // picture of the screen for a file never holds the screen's pixels whole.
    static std::string pngOfScreen();
    // What ofScreen() draws, in the screen's points. Replayed into a context over a kept picture
    // and clipped to a changed region, it repaints only that region; given the region's
    // rectangles (`within`), it leaves out what paints nothing there.
    static DrawingContext recordScreen(const std::vector<Rect>* within = nullptr);
    // The same into `context`, started afresh: a display records into one kept between frames.
    static void recordScreen(DrawingContext& context, const std::vector<Rect>* within);
    // `view` and what it holds, in its bounds' size.
    static std::shared_ptr<Image> ofView(View& view, double scale);

    // Records `view` and its subtree in the context's current coordinates, which are the view's
    // own (its bounds' top left at the origin), at `alpha` times its own.
    static void paint(DrawingContext& context, View& view, double alpha);

    // What a view paints itself below its subviews, as the screen shows it now: for knowing where
    // moving pixels gives what drawing would.
    enum class OwnPainting {
        Nothing,
        // One opaque colour over its whole bounds.
        Opaque,
        Other,
    };
    static OwnPainting ownPainting(const View& view);
    // Whether it paints anything of its own over its subviews (sublayers, a border, separators).
    static bool paintsOverSubviews(const View& view);

private:
    // Animations are drawn where the display shows them, or, without one, where they are now.
    static void stepAnimationsToNow();
    // Rows drawn at a time for a file: an eighth of a tall screen.
    static constexpr int BAND_ROWS = 144;
    // The rectangles of the screen to paint, and the view's bounds' coordinates to the screen's:
    // a display's frame, which draws again only the views whose drawing changed since its
    // superviews' own painting last changed (`superviewsChanged`).
    struct Culling {
        const std::vector<Rect>& within;
        AffineTransform toScreen;
        std::uint64_t superviewsChanged = 0;
    };
    static void paint(DrawingContext& context, View& view, double alpha, const std::optional<Culling>& culling);
    static void paintSublayer(DrawingContext& context, const Layer& layer, double alpha);
    static void paintBackground(DrawingContext& context, View& view, const Color& color, Rect box);
    static void paintContent(DrawingContext& context, View& view, double alpha, Rect bounds, const Culling* culling);
    static void paintDrawing(DrawingContext& context, View& view, Rect bounds, const Culling* culling);
    static void paintControl(DrawingContext& context, View& view);
    static void paintBorder(DrawingContext& context, View& view, Rect box);
};

} // namespace kit::ui
