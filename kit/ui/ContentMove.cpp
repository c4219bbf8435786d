/*
 * Lets the display cycle reuse pixels already on the screen when a view's bounds origin moves,
 * instead of painting the whole area again. mark() first checks that the pixels in the view's
 * shown area can be shifted as they are: no turning or scaling, no fading, no rounded corners in
 * the way and an opaque backdrop. If a check fails it returns false, and the shift is not used.
 * Once the move is accepted, markOverlying() marks for repainting what other views paint on top,
 * since those pixels were shifted along although their views stayed put.
 */
#include "kit/ui/ContentMove.h"

#include "kit/ui/Application.h"
#include "kit/ui/DisplayCycle.h"
#include "kit/ui/Layer.h"
#include "kit/ui/PaintedArea.h"
#include "kit/ui/Screen.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewPainter.h"
#include "kit/ui/Window.h"

#include <algorithm>
#include <cmath>

namespace kit::ui {

namespace {

// During an animation the screen shows other bounds than the view's final ones, and it is the
// pixels on the screen that count here.
Rect shownBounds(const View& view)
{
    return view.hasShownAnimations() ? view.shownState().bounds : view.bounds();
}

// Compared exactly on purpose: under the slightest scale or turn, an offset in the view would not
// be the same offset on the screen.
bool movesOnly(const AffineTransform& transform)
{
    return transform.a == 1 && transform.b == 0 && transform.c == 0 && transform.d == 1;
}

} // namespace

bool ContentMove::mark(const View& view, Point from, Point to)
{
    // Everything is to be painted anew already, so there is nothing left to move.
    if (DisplayCycle::shared().dirtyRegion().isAll())
        return true;
    const Layer* layer = view.existingLayer();
    // Without clipping, content may be painted outside the box, and rounded corners hold partly
    // covered pixels that must not travel.
    if (!view.clipsToBounds() || (layer && layer->cornerRadius() > 0))
        return false;
    auto shown = shownUnturned(view);
    if (!shown)
        return false;
    Rect area = shown->box.intersection(shown->clip);
    if (area.isEmpty() || !hasOpaqueBackdrop(view, area))
        return false;
    // Content moves against the bounds origin: going from y 100 to y 130 shifts the pixels by -30,
    // upwards.
    return markMovedPixels(view, area, { from.x - to.x, from.y - to.y });
}

bool ContentMove::markMovedPixels(const View& view, const Rect& area, Point offset)
{
    // markMoved() stands last because it records the move; it must not be reached when one of the
    // other checks fails.
    if (!unfaded(view) || roundedClipCrosses(view, area) || !DisplayCycle::shared().markMoved(area, offset))
        return false;
    markOverlying(view, area, offset);
    return true;
}

std::optional<ContentMove::Shown> ContentMove::shownUnturned(const View& view)
{
    auto placement = PaintedArea::place(view);
    if (!placement || !movesOnly(placement->toScreen))
        return std::nullopt;
    return Shown { placement->toScreen, placement->toScreen.applyToRect(shownBounds(view)), placement->clip };
}

Point ContentMove::onWholePixels(Point point)
{
    // At scale 2, 10.3 becomes 20.6 pixels, rounds to 21 and comes back as 10.5.
    double scale = Screen::mainScreen().scale();
    return { std::round(point.x * scale) / scale, std::round(point.y * scale) / scale };
}

bool ContentMove::unfaded(const View& view)
{
    std::shared_ptr<const View> holder;
    // superview() returns a shared pointer, so holder keeps each superview alive while link points
    // at it.
    for (const View* link = &view; link; link = (holder = link->superview()).get()) {
        // One translucent view on the way up is enough: its pixels are blended with what lies
        // behind, which does not move.
        if ((link->hasShownAnimations() ? link->shownState().alpha : link->alpha()) < 1)
            return false;
    }
    return true;
}

// A view above that clips to rounded corners leaves the pixels at its corners partly covered:
// moved, they would carry the rounding inwards.
bool ContentMove::roundedClipCrosses(const View& view, const Rect& area)
{
    std::shared_ptr<const View> holder;
    for (const View* link = view.superview().get(); link; link = (holder = link->superview()).get()) {
        const Layer* layer = link->existingLayer();
        double radius = layer ? layer->cornerRadius() : 0;
        if (!link->clipsToBounds() || radius <= 0)
            continue;
        auto shown = shownUnturned(*link);
        // The corners cannot be located, so assume that they are crossed.
        if (!shown)
            return true;
        Rect box = shown->box;
        // The four corner squares: a box from 0 to 100 with radius 10 is tested at 0 and 90 each
        // way. An area that misses all four is not affected by the rounding.
        for (double x : { box.minX(), box.maxX() - radius }) {
            for (double y : { box.minY(), box.maxY() - radius }) {
                if (Rect { x, y, radius, radius }.intersects(area))
                    return true;
            }
        }
    }
    return false;
}

// Up from the view to the first that paints an opaque colour of its own: nothing on the way may
// paint anything there, nor a view below the branch that holds it.
bool ContentMove::hasOpaqueBackdrop(const View& view, const Rect& area)
{
    const View* current = &view;
    for (;;) {
        switch (ViewPainter::ownPainting(*current)) {
        case ViewPainter::OwnPainting::Opaque:
            return true;
        case ViewPainter::OwnPainting::Other:
            return false;
        case ViewPainter::OwnPainting::Nothing:
            break;
        }
        auto parent = current->superview();
        if (!parent)
            return !windowsBelowTouch(*current, area); // Black below the lowest window.
        // Subviews are painted in order, so those before current lie beneath it and would show
        // through.
        for (const auto& below : parent->subviews()) {
            if (below.get() == current)
                break;
            if (touches(*below, area))
                return false;
        }
        current = parent.get();
    }
}

bool ContentMove::touches(const View& view, const Rect& area)
{
    if (view.isHidden())
        return false;
    auto painted = PaintedArea::onScreen(view);
    return painted && painted->intersects(area);
}

// The screen is black below the lowest window (ViewPainter::recordScreen).
bool ContentMove::windowsBelowTouch(const View& window, const Rect& area)
{
    for (const auto& below : Application::sharedApplication().windows()) {
        if (below.get() == &window)
            return false;
        if (touches(*below, area))
            return true;
    }
    return true; // Not a shown window.
}

// What is painted after the view's content: the views above it in each superview up the tree,
// what the superviews paint over their subviews, and the windows shown above its own.
void ContentMove::markOverlying(const View& view, const Rect& area, Point offset)
{
    const View* current = &view;
    while (auto parent = current->superview()) {
        auto placement = PaintedArea::place(*parent);
        if (!placement)
            return;
        Rect clip = placement->clip;
        // What a clipping superview cuts off never reaches the screen, so siblings are marked only
        // inside its shown bounds.
        if (parent->clipsToBounds())
            clip = clip.intersection(placement->toScreen.applyToRect(shownBounds(*parent)));
        auto& siblings = parent->subviews();
        auto above = std::find_if(siblings.begin(), siblings.end(),
            [&](const auto& sibling) { return sibling.get() == current; });
        // Painting starts above current itself; the end check keeps the + 1 from stepping past the
        // list when current is not found.
        for (auto it = above == siblings.end() ? above : above + 1; it != siblings.end(); ++it)
            markOver(**it, PaintedArea::toSuperview(**it).concat(placement->toScreen), clip, area, offset);
        if (ViewPainter::paintsOverSubviews(*parent))
            markOverArea(PaintedArea::own(*parent, placement->toScreen).intersection(placement->clip), area, offset);
        current = parent.get();
    }
    auto windows = Application::sharedApplication().windows();
    // current is now the topmost view of the tree. If it is not among the windows, own is the end
    // and the loop below does nothing.
    auto own =
        std::find_if(windows.begin(), windows.end(), [&](const auto& window) { return window.get() == current; });
    for (auto it = own == windows.end() ? own : own + 1; it != windows.end(); ++it) {
        if (!(*it)->isHidden())
            markOver(**it, PaintedArea::toSuperview(**it), Screen::mainScreen().bounds(), area, offset);
    }
}

void ContentMove::markOver(const View& view, const AffineTransform& toScreen, const Rect& clip, const Rect& area,
    Point offset)
{
    if (view.isHidden())
        return;
    // Its own painting is cut by the outer clip only; clipsToBounds() narrows the clip for the
    // subviews below.
    if (ViewPainter::ownPainting(view) != ViewPainter::OwnPainting::Nothing || ViewPainter::paintsOverSubviews(view))
        markOverArea(PaintedArea::own(view, toScreen).intersection(clip), area, offset);
    Rect inner = view.clipsToBounds() ? clip.intersection(toScreen.applyToRect(shownBounds(view))) : clip;
    // No subview can reach the area through this clip, so the whole branch is skipped.
    if (!inner.intersects(area))
        return;
    for (const auto& subview : view.subviews())
        markOver(*subview, PaintedArea::toSuperview(*subview).concat(toScreen), inner, area, offset);
}

void ContentMove::markOverArea(const Rect& painted, const Rect& area, Point offset)
{
    Rect over = painted.intersection(area);
    if (over.isEmpty())
        return;
    auto& cycle = DisplayCycle::shared();
    // Two places need painting: where the overlay stands, and where the shift carried its pixels.
    // With an area from y 0 to 100, a bar at 80 to 100 and an offset of -30, these are 80 to 100
    // and 50 to 70.
    cycle.markDirty(over);
    cycle.markDirty(over.offsetBy(offset.x, offset.y).intersection(area));
}

} // namespace kit::ui
