#include "kit/ui/AnimationBlock.h"

#include "kit/foundation/RunLoop.h"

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
    if (animations)
        animations();
    Pending block = std::move(stack().back());
    stack().pop_back();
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
    schedule(block.delay + block.duration, std::move(block.didStop));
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
