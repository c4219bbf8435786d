#include "kit/ui/ViewSlide.h"

#include "kit/ui/DisplayCycle.h"
#include "kit/ui/PaintedArea.h"
#include "kit/ui/View.h"

#include <algorithm>

namespace kit::ui {

ViewSlide::ViewSlide(const View& view)
    : m_before(ContentMove::shownUnturned(view))
    , m_paintedBefore(PaintedArea::onScreen(view).value_or(Rect {}))
{
    auto parent = view.superview();
    if (!parent)
        return;
    const auto& siblings = parent->subviews();
    auto it =
        std::find_if(siblings.begin(), siblings.end(), [&](const auto& sibling) { return sibling.get() == &view; });
    for (; it != siblings.end(); ++it) {
        if (it->get() == &view || !(*it)->hasShownAnimations())
            continue;
        if (auto area = PaintedArea::onScreen(**it))
            m_covering.push_back({ *it, *area });
    }
}

// Where it cannot move its pixels, the view is drawn where it showed (wherever moves marked before
// took those pixels) and where it shows.
void ViewSlide::mark(const View& view) const
{
    if (markMoved(view))
        return;
    DisplayCycle::shared().markDirtyBeforeMoves(m_paintedBefore);
    view.placementChanged();
}

bool ViewSlide::markMoved(const View& view) const
{
    if (!m_before || view.shownAnimations().size() != 1)
        return false;
    auto now = ContentMove::shownUnturned(view);
    if (!now || now->box.size != m_before->box.size || now->clip != m_before->clip)
        return false;
    Rect spread = PaintedArea::withSubviews(view, now->toScreen);
    if (spread.united(now->box) != now->box)
        return false; // Something of it (a subview, a shadow) paints past its bounds.
    Point offset { now->box.minX() - m_before->box.minX(), now->box.minY() - m_before->box.minY() };
    if (offset == Point {})
        return true;
    // Nothing of it showing outside the moving views above, it is drawn by their marks.
    Rect area = uncovered(m_before->box.united(now->box).intersection(now->clip));
    if (area.isEmpty())
        return true;
    return ContentMove::hasOpaqueBackdrop(view, area) && ContentMove::markMovedPixels(view, area, offset);
}

// Where a covering view was or is, its pixels are moved or drawn by its own marks. A cover that
// jumped, or moved both across and down, leaves places between where it was and where it is that
// nothing marks: it is left in the area then, whose move it stops (DirtyRegion::addMove).
Rect ViewSlide::uncovered(Rect area) const
{
    for (const auto& covering : m_covering) {
        auto shown = covering.view.lock();
        auto now = shown ? PaintedArea::onScreen(*shown) : std::nullopt;
        Rect cover = now ? covering.painted.united(*now) : covering.painted;
        if (!now || fillsItsBox(covering.painted, *now))
            area = withoutSide(area, cover);
    }
    return area;
}

bool ViewSlide::fillsItsBox(const Rect& one, const Rect& other)
{
    auto size = [](const Rect& rect) { return rect.isEmpty() ? 0 : rect.width() * rect.height(); };
    return size(one.united(other)) <= size(one) + size(other) - size(one.intersection(other));
}

Rect ViewSlide::withoutSide(const Rect& area, const Rect& cover)
{
    if (!cover.intersects(area))
        return area;
    bool fullHeight = cover.minY() <= area.minY() && cover.maxY() >= area.maxY();
    bool fullWidth = cover.minX() <= area.minX() && cover.maxX() >= area.maxX();
    if (fullHeight && cover.minX() <= area.minX())
        return Rect { cover.maxX(), area.minY(), area.maxX() - cover.maxX(), area.height() };
    if (fullHeight && cover.maxX() >= area.maxX())
        return Rect { area.minX(), area.minY(), cover.minX() - area.minX(), area.height() };
    if (fullWidth && cover.minY() <= area.minY())
        return Rect { area.minX(), cover.maxY(), area.width(), area.maxY() - cover.maxY() };
    if (fullWidth && cover.maxY() >= area.maxY())
        return Rect { area.minX(), area.minY(), area.width(), cover.minY() - area.minY() };
    return area;
}

} // namespace kit::ui
