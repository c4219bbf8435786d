/*
 * Collects the view changes made while a block is open and turns them into animations when it
 * closes. Open blocks form a stack shared by both forms: the setters and willChange act on the
 * innermost one, and do nothing when none is open. Closing a block pops it, starts a
 * BlockAnimation for each view whose values really differ, and puts the completion on the main run
 * loop.
 */
#include "kit/ui/AnimationBlock.h"

#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"
#include "kit/ui/BlockAnimation.h"

#include <algorithm>

namespace kit::ui {

namespace {

bool& enabledFlag()
{
    static bool enabled = true;
    return enabled;
}

} // namespace

std::vector<AnimationBlock::Pending>& AnimationBlock::stack()
{
    static std::vector<Pending> pending;
    return pending;
}

// With animations disabled the task still goes through the run loop, with no delay, so it is not
// called from inside run or commit.
void AnimationBlock::schedule(double seconds, std::function<void()> task)
{
    if (!task)
        return;
    RunLoop::main().postAfter(isEnabled() ? seconds : 0, std::move(task));
}

void AnimationBlock::run(double duration, double delay, AnimationOptions options, std::function<void()> animations,
    std::function<void(bool)> completion)
{
    begin({});
    setDuration(duration);
    setDelay(delay);
    stack().back().options = options;
    // The curve sits in the options' bits 16 and 17, in AnimationCurve's order.
    setCurve(static_cast<AnimationCurve>((static_cast<unsigned>(options) >> 16) & 3));
    if (animations)
        animations();
    // Takes whatever block is on top, so a begin inside animations must have its commit before
    // animations returns. The block is off the stack before its animations start, so changes made
    // from here on are not recorded in it.
    Pending block = std::move(stack().back());
    stack().pop_back();
    animateChanges(block);
    // A repeating animation never finishes by itself.
    if (!completion || hasAny(options, AnimationOptions::Repeat))
        return;
    schedule(block.delay + block.duration, [completion = std::move(completion)] { completion(true); });
}

void AnimationBlock::begin(const std::string& animationId)
{
    Pending block;
    block.id = animationId;
    stack().push_back(std::move(block));
}

void AnimationBlock::setDuration(double duration)
{
    if (!stack().empty())
        stack().back().duration = duration;
}

void AnimationBlock::setDelay(double delay)
{
    if (!stack().empty())
        stack().back().delay = delay;
}

void AnimationBlock::setCurve(AnimationCurve curve)
{
    if (!stack().empty())
        stack().back().curve = curve;
}

void AnimationBlock::setDidStopHandler(std::function<void()> handler)
{
    if (!stack().empty())
        stack().back().didStop = std::move(handler);
}

void AnimationBlock::commit()
{
    if (stack().empty())
        return;
    Pending block = std::move(stack().back());
    stack().pop_back();
    animateChanges(block);
    // Counted from the commit: a delay of 1 and a duration of 0.2 run the handler after 1.2
    // seconds.
    schedule(block.delay + block.duration, std::move(block.didStop));
}

bool AnimationBlock::isCollecting()
{
    return !stack().empty() && isEnabled();
}

void AnimationBlock::willChange(View& view)
{
    if (stack().empty() || !isEnabled())
        return;
    auto& changed = stack().back().changed;
    auto weak = view.weak_from_this();
    if (weak.expired())
        return; // Not owned yet: nothing shows it.
    // Only a view's first change in a block is recorded, as later ones would overwrite the state
    // the movement starts from. A view that has died locks to null and so cannot match a new view
    // at the same address.
    bool seen =
        std::any_of(changed.begin(), changed.end(), [&](const Changed& c) { return c.view.lock().get() == &view; });
    if (!seen)
        changed.push_back({ std::static_pointer_cast<View>(weak.lock()), view.shownState() });
}

void AnimationBlock::animateChanges(const Pending& block)
{
    // Without a duration the new values simply show at once; the completion is scheduled
    // separately and still comes.
    if (block.duration <= 0 || !isEnabled())
        return;
    BlockAnimation::Timing timing { Clock::current().monotonic() + block.delay, block.duration, block.curve,
        hasAny(block.options, AnimationOptions::Repeat), hasAny(block.options, AnimationOptions::Autoreverse) };
    for (const auto& change : block.changed) {
        auto view = change.view.lock();
        if (!view)
            continue;
        // Compares the state before the first change with the view as it is now, so a value
        // changed and set back within the block is not animated.
        unsigned values = BlockAnimation::changedValues(change.before, *view);
        if (values == 0)
            continue;
        // Values an earlier block still moves move from where they are now, at this block's pace.
        for (const auto& running : view->shownAnimations()) {
            if (auto earlier = std::dynamic_pointer_cast<BlockAnimation>(running))
                earlier->giveUp(values);
        }
        ViewAnimation::start(std::make_shared<BlockAnimation>(view, change.before, values, timing));
    }
}

void AnimationBlock::setEnabled(bool enabled)
{
    enabledFlag() = enabled;
}

bool AnimationBlock::isEnabled()
{
    return enabledFlag();
}

void AnimationBlock::reset()
{
    stack().clear();
    enabledFlag() = true;
}

} // namespace kit::ui
