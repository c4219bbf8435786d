#include "kit/ui/ViewAnimation.h"

#include "kit/ui/ContentMove.h"
#include "kit/ui/DisplayCycle.h"
#include "kit/ui/PaintedArea.h"

namespace kit::ui {

ViewAnimation::ViewAnimation(std::weak_ptr<View> view)
    : m_view(std::move(view))
{
}

void ViewAnimation::start(const std::shared_ptr<ViewAnimation>& animation)
{
    auto view = animation->view();
    if (!view)
        return;
    view->addShownAnimation(animation);
    DisplayCycle::shared().addAnimation(animation);
}

void ViewAnimation::stop()
{
    auto keepAlive = shared_from_this();
    DisplayCycle::shared().removeAnimation(this);
    didEnd();
}

// The view shows its own values from now on: where it showed the animation and where it shows
// them are marked, unless they are the same (a slide that came to rest where the view belongs).
void ViewAnimation::didEnd()
{
    auto shown = view();
    if (!shown)
        return;
    auto ending = shown->shownState();
    Rect painted = PaintedArea::onScreen(*shown).value_or(Rect {});
    shown->removeShownAnimation(this);
    if (looksTheSame(shown->shownState(), ending))
        return;
    DisplayCycle::shared().markDirty(painted);
    shown->placementChanged();
}

bool ViewAnimation::looksTheSame(const ShownState& one, const ShownState& other)
{
    return one.center == other.center && one.bounds == other.bounds && one.transform == other.transform
        && one.alpha == other.alpha && one.backgroundColor == other.backgroundColor;
}

// Content sliding in a view that clips it shows in the same place before and after the step: it
// is marked once, after, unless the screen keeps its pixels moved. A view sliding whole is marked
// after the step too, where it showed and where it shows, unless the screen keeps its pixels moved.
void ViewAnimation::beforeFrame()
{
    auto shown = view();
    m_slidFrom.reset();
    m_viewSlide.reset();
    if (!shown)
        return;
    if (slidesContentOnly() && shown->clipsToBounds())
        m_slidFrom = shown->shownState().bounds.origin;
    else if (slidesViewOnly())
        m_viewSlide.emplace(*shown);
    else
        shown->placementChanged();
}

void ViewAnimation::afterFrame()
{
    auto shown = view();
    if (!shown)
        return;
    if (m_viewSlide)
        return m_viewSlide->mark(*shown);
    if (m_slidFrom) {
        Point to = shown->shownState().bounds.origin;
        if (to == *m_slidFrom || ContentMove::mark(*shown, *m_slidFrom, to))
            return;
    }
    shown->placementChanged();
}

bool ViewAnimation::hasEnded(double now) const
{
    return m_view.expired() || endsBy(now);
}

double ViewAnimation::nextChange(double now) const
{
    auto shown = view();
    if (!shown || !PaintedArea::place(*shown))
        return never; // Nothing of it shows: the loop may sleep until the screen changes otherwise.
    return nextChangeOnScreen(now);
}

} // namespace kit::ui
