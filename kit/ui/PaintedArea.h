#pragma once

// Where on the screen a view paints, for marking what a change makes the display draw again. A
// view paints its bounds (its background, contents, border and what draw() records, which the
// picture clips to them) and lets an image it shows and its free sublayers spill over them unless
// it clips; a shadow reaches past them too. Its subviews paint inside its bounds if it clips them,
// anywhere otherwise.
// Rectangles are the smallest that hold the transformed shapes, so a turned view marks a little more
// than it covers. Views are where the screen shows them now: while animations move them, at the
// display cycle's frame time (View::shownState).

#include "kit/graphics/Geometry.h"

#include <optional>

namespace kit::ui {

class Layer;
class View;
struct ShownState;

class PaintedArea {
public:
    struct Placement {
        // From the view's bounds' coordinates to the screen's points.
        AffineTransform toScreen;
        // The part of the screen its clipping ancestors (and the screen's edges) leave it.
        Rect clip;
    };
    // Nothing when the screen cannot show the view: it is not in a shown window, or it or a view
    // above it is hidden.
    static std::optional<Placement> place(const View& view);

    // What `view` paints itself, in the screen's points, before any clip.
    static Rect own(const View& view, const AffineTransform& toScreen);
    // ... with what its shown subviews paint.
    static Rect withSubviews(const View& view, const AffineTransform& toScreen);
    // What the view and its shown subviews paint on the screen now, inside what its clipping
    // ancestors leave it; nothing when the screen cannot show it.
    static std::optional<Rect> onScreen(const View& view);

    // From a view's bounds' coordinates to its superview's, as the screen shows it now.
    static AffineTransform toSuperview(const View& view);
    static AffineTransform toSuperview(const ShownState& shown);

private:
    static Rect shownBounds(const View& view);
    // Where a free layer paints in its superlayer's bounds' coordinates, its sublayers with it.
    static Rect sublayerBox(const Layer& layer);
    // The view's own painting in its bounds' coordinates.
    static Rect ownBox(const View& view);
};

} // namespace kit::ui
