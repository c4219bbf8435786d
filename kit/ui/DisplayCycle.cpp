#include "kit/ui/DisplayCycle.h"

#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"
#include "kit/ui/FrameAnimation.h"
#include "kit/ui/View.h"

#include <algorithm>
#include <cmath>

namespace kit::ui {

DisplayCycle& DisplayCycle::shared()
{
    static DisplayCycle cycle;
    return cycle;
}

void DisplayCycle::schedule(const std::shared_ptr<View>& view)
{
    bool first = m_pending.empty();
    m_pending.push_back(view);
    if (first)
        RunLoop::main().post([] { DisplayCycle::shared().runPass(); });
}

void DisplayCycle::runPass()
{
    std::vector<std::shared_ptr<View>> roots;
    auto pending = std::move(m_pending);
    m_pending.clear();
    for (auto& weak : pending) {
        auto view = weak.lock();
        if (!view)
            continue;
        while (auto parent = view->superview())
            view = parent;
        if (std::find(roots.begin(), roots.end(), view) == roots.end())
            roots.push_back(view);
    }
    for (auto& root : roots)
        root->layoutIfNeeded();
}

void DisplayCycle::reset()
{
    m_pending.clear();
    m_animations.clear();
    m_frameTime = 0;
    m_shownOnDisplay = false;
    m_dirty = allDirty();
}

// Without a display stepping them, ended animations would pile up (a banner that turns its pages in
// a program without a window): each new one lets those go that are over by now.
void DisplayCycle::addAnimation(std::shared_ptr<FrameAnimation> animation)
{
    if (!animation)
        return;
    dropEnded(Clock::current().monotonic());
    m_animations.push_back(std::move(animation));
}

void DisplayCycle::removeAnimation(const FrameAnimation* animation)
{
    std::erase_if(m_animations, [animation](const auto& running) { return running.get() == animation; });
}

void DisplayCycle::dropEnded(double now)
{
    std::vector<std::shared_ptr<FrameAnimation>> ended;
    std::erase_if(m_animations, [&](const auto& animation) {
        if (!animation->hasEnded(now))
            return false;
        ended.push_back(animation);
        return true;
    });
    for (auto& animation : ended)
        animation->didEnd();
}

void DisplayCycle::stepAnimations(double now)
{
    if (now <= m_frameTime)
        return;
    // Marking may end an animation (a view that goes away): a copy keeps each alive for the step.
    auto running = m_animations;
    for (auto& animation : running)
        animation->beforeFrame();
    m_frameTime = now;
    for (auto& animation : running)
        animation->afterFrame();
    dropEnded(now);
}

double DisplayCycle::nextAnimationChange() const
{
    double next = FrameAnimation::never;
    for (const auto& animation : m_animations)
        next = std::min(next, animation->nextChange(m_frameTime));
    return next;
}

DirtyRegion DisplayCycle::allDirty()
{
    DirtyRegion region;
    region.addAll();
    return region;
}

} // namespace kit::ui
