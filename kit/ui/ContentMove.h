#pragma once

// Content sliding inside a clipping view (a scroll view's offset, a pager turning its pages) shows
// what the screen showed already, moved: rather than drawing it again, the display moves those
// pixels (DirtyRegion::Move) and draws only what comes into sight and what lies over the content
// without sliding with it (bars, an overlay, an alert's window), where it was and where the moved
// pixels took its likeness. Moving gives what drawing gives only where the view is neither turned,
// scaled nor faded, no rounded clip reaches into it and what shows behind the content is one
// opaque colour (pictures in the content are drawn to the same samples whole pixels further
// along); elsewhere the content is drawn again. Main thread only.

#include "kit/graphics/Geometry.h"

#include <optional>

namespace kit::ui {

class View;

class ContentMove {
public:
    // Marks the display cycle for `view`'s bounds origin going from `from` to `to`, as the screen
    // shows it; false when the content must be drawn again instead, and nothing is marked then.
    static bool mark(const View& view, Point from, Point to);
    // The nearest point on a whole pixel of the main screen: where content that moves by itself
    // (an animated scroll, a glide) shows, as the platform places it.
    static Point onWholePixels(Point point);

    // Where the screen shows a view's bounds, and the part of the screen its clipping ancestors
    // leave it; nothing when it does not show, or is turned or scaled on its way to the screen.
    struct Shown {
        AffineTransform toScreen;
        Rect box;
        Rect clip;
    };
    static std::optional<Shown> shownUnturned(const View& view);
    // Marks the pixels the screen shows of `view` inside `area` as moved by `offset`, and what lies
    // over them as drawn again; false when they must be drawn instead (the view faded, a rounded
    // clip over them, another sliding area in the way), nothing marked then. Whatever shows in
    // `area` before the move is the view's own painting, or marked.
    static bool markMovedPixels(const View& view, const Rect& area, Point offset);
    // Whether what shows behind the view's content inside `area` of the screen is one opaque
    // colour (the view's own, or what shows through it).
    static bool hasOpaqueBackdrop(const View& view, const Rect& area);

private:
    // Whether the view and every view above it in the tree show at full strength.
    static bool unfaded(const View& view);
    // Whether a view above clips it to rounded corners that reach into `area` of the screen.
    static bool roundedClipCrosses(const View& view, const Rect& area);
    static bool touches(const View& view, const Rect& area);
    static bool windowsBelowTouch(const View& window, const Rect& area);
    static void markOverlying(const View& view, const Rect& area, Point offset);
    // Marks what `view` and its subviews paint inside `clip` and `area`, where it is and where
    // the moved pixels took it.
    static void markOver(const View& view, const AffineTransform& toScreen, const Rect& clip, const Rect& area,
        Point offset);
    static void markOverArea(const Rect& painted, const Rect& area, Point offset);
};

} // namespace kit::ui
