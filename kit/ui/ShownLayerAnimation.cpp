/*
 * Works out, for a given time, what a layer animation makes of a view's shown state. apply drives
 * it: progress turns the time into a share of one pass, read takes the current value at the key
 * path, valueAt mixes the animation's values for that share, and write puts the result back.
 * nextChangeOnScreen and endsBy use the same start and end times to tell when frames are needed
 * and when the animation is over. The read and write functions must know the same key paths, since
 * isShown asks only read.
 */
#include "kit/ui/ShownLayerAnimation.h"

#include "kit/ui/BasicAnimation.h"
#include "kit/ui/Interpolation.h"
#include "kit/ui/KeyframeAnimation.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace kit::ui {

namespace {

double numberOr(const AnimationValue& value, double fallback)
{
    if (auto* d = std::get_if<double>(&value))
        return *d;
    return fallback;
}

// The value a key path names in what the screen shows, and the way back.
AnimationValue read(std::string_view path, const ShownState& state)
{
    const auto& t = state.transform;
    if (path == "opacity")
        return state.alpha;
    if (path == "position")
        return state.center;
    if (path == "position.x")
        return state.center.x;
    if (path == "position.y")
        return state.center.y;
    if (path == "bounds")
        return state.bounds;
    if (path == "bounds.size")
        return state.bounds.size;
    if (path == "bounds.origin")
        return state.bounds.origin;
    if (path == "transform")
        return t;
    if (path == "transform.rotation" || path == "transform.rotation.z")
        return Interpolation::rotation(t);
    if (path == "transform.scale" || path == "transform.scale.x" || path == "transform.scale.y")
        return Interpolation::scale(t);
    if (path == "transform.translation")
        return Point { t.tx, t.ty };
    if (path == "transform.translation.x")
        return t.tx;
    if (path == "transform.translation.y")
        return t.ty;
    if (path == "backgroundColor")
        return state.backgroundColor;
    // The empty value marks a path that is not shown; isShown depends on it.
    return std::monostate {};
}

// A value of the wrong type leaves the state as it was, except for the scale paths, whose fallback
// is a factor of 1. The single-axis scale paths pass the other axis's present factor along so that
// it is kept.
void write(std::string_view path, ShownState& state, const AnimationValue& value)
{
    auto& t = state.transform;
    if (path == "opacity")
        state.alpha = numberOr(value, state.alpha);
    else if (path == "position" && std::holds_alternative<Point>(value))
        state.center = std::get<Point>(value);
    else if (path == "position.x")
        state.center.x = numberOr(value, state.center.x);
    else if (path == "position.y")
        state.center.y = numberOr(value, state.center.y);
    else if (path == "bounds" && std::holds_alternative<Rect>(value))
        state.bounds = std::get<Rect>(value);
    else if (path == "bounds.size" && std::holds_alternative<Size>(value))
        state.bounds.size = std::get<Size>(value);
    else if (path == "bounds.origin" && std::holds_alternative<Point>(value))
        state.bounds.origin = std::get<Point>(value);
    else if (path == "transform" && std::holds_alternative<AffineTransform>(value))
        t = std::get<AffineTransform>(value);
    else if (path == "transform.rotation" || path == "transform.rotation.z")
        t = Interpolation::withRotation(t, numberOr(value, Interpolation::rotation(t)));
    else if (path == "transform.scale")
        t = Interpolation::withScale(t, numberOr(value, 1), numberOr(value, 1));
    else if (path == "transform.scale.x")
        t = Interpolation::withScale(t, numberOr(value, 1), std::hypot(t.c, t.d));
    else if (path == "transform.scale.y")
        t = Interpolation::withScale(t, Interpolation::scale(t), numberOr(value, 1));
    else if (path == "transform.translation" && std::holds_alternative<Point>(value))
        t.tx = std::get<Point>(value).x, t.ty = std::get<Point>(value).y;
    else if (path == "transform.translation.x")
        t.tx = numberOr(value, t.tx);
    else if (path == "transform.translation.y")
        t.ty = numberOr(value, t.ty);
    else if (path == "backgroundColor" && std::holds_alternative<Color>(value))
        state.backgroundColor = std::get<Color>(value);
}

bool has(const AnimationValue& value)
{
    return !std::holds_alternative<std::monostate>(value);
}

} // namespace

// The curve is made from m_animation, not from the parameter, which has already been moved from.
// That works because m_animation is declared before m_curve and so is initialised first.
ShownLayerAnimation::ShownLayerAnimation(std::weak_ptr<View> view, std::shared_ptr<PropertyAnimation> animation,
    double addedAt)
    : ViewAnimation(std::move(view))
    , m_animation(std::move(animation))
    , m_addedAt(addedAt)
    , m_curve(TimingCurve::of(m_animation->timingFunction()))
{
}

bool ShownLayerAnimation::isShown(const std::string& keyPath)
{
    return has(read(keyPath, ShownState {}));
}

double ShownLayerAnimation::start() const
{
    return m_addedAt + m_animation->beginTime();
}

double ShownLayerAnimation::end() const
{
    return start() + m_animation->activeDuration();
}

bool ShownLayerAnimation::holdsEnd() const
{
    auto fill = m_animation->fillMode();
    // A forwards fill alone is not enough: the animation must also be set to stay after
    // completion.
    return !m_animation->isRemovedOnCompletion() && (fill == FillMode::Forwards || fill == FillMode::Both);
}

std::optional<double> ShownLayerAnimation::progress(double time) const
{
    // A duration of zero or less is replaced by the default, which also keeps the divisions below
    // away from zero.
    double once = m_animation->duration() > 0 ? m_animation->duration() : Animation::defaultDuration;
    double cycle = once * (m_animation->autoreverses() ? 2 : 1);
    double elapsed = time - start();
    if (elapsed < 0) {
        auto fill = m_animation->fillMode();
        if (fill != FillMode::Backwards && fill != FillMode::Both)
            return std::nullopt;
        // Before its start, an animation that fills backwards is held at the beginning of its
        // first pass.
        elapsed = 0;
    }
    // The end is tested before fmod, which would turn a whole number of cycles into 0 and make a
    // held animation jump back to its start. One that turns back does finish at its start, hence
    // 0.
    if (time >= end()) {
        if (!holdsEnd())
            return std::nullopt;
        return m_animation->autoreverses() ? 0.0 : 1.0;
    }
    // With passes of 0.5 that turn back, a cycle lasts 1. At 1.7 elapsed, fmod leaves 0.7, which
    // is past 0.5 and is mirrored to 0.3, so the curve is asked for 0.6. The way back thus
    // retraces the way out.
    double within = std::fmod(elapsed, cycle);
    if (within > once)
        within = cycle - within;
    return m_curve.progress(within / once);
}

AnimationValue ShownLayerAnimation::valueAt(double share, const AnimationValue& current) const
{
    if (auto* frames = dynamic_cast<const KeyframeAnimation*>(m_animation.get())) {
        const auto& values = frames->values();
        // Lists of no values or one are settled first, because the code below divides by the size
        // less one and starts at the second entry.
        if (values.empty())
            return current;
        if (values.size() == 1)
            return values.front();
        // Key times, given or evenly spread, and the pair of values the share falls between.
        auto times = frames->keyTimes();
        if (times.size() != values.size()) {
            times.clear();
            for (size_t i = 0; i < values.size(); ++i)
                times.push_back(double(i) / double(values.size() - 1));
        }
        // With times 0, 0.5 and 1, a share of 0.7 moves next to 2, and local becomes 0.2 / 0.5 =
        // 0.4 between the last two values. Two equal times give 1, the later value, instead of a
        // division by zero, and the clamp holds a share outside the pair at its nearer value.
        size_t next = 1;
        while (next + 1 < values.size() && share > times[next])
            ++next;
        double span = times[next] - times[next - 1];
        double local = span > 0 ? std::clamp((share - times[next - 1]) / span, 0.0, 1.0) : 1;
        return Interpolation::mix(values[next - 1], values[next], local);
    }
    auto* basic = dynamic_cast<const BasicAnimation*>(m_animation.get());
    if (!basic)
        return current;
    const auto &from = basic->fromValue(), &to = basic->toValue(), &by = basic->byValue();
    // An end that is not given stays at the current value: from alone runs towards it, to alone
    // runs away from it, and by alone runs from it to the sum. When all three are set, from and to
    // win and by is ignored.
    AnimationValue start = current, finish = current;
    if (has(from) && has(to))
        start = from, finish = to;
    else if (has(from) && has(by))
        start = from, finish = Interpolation::add(from, by);
    else if (has(by) && has(to))
        start = Interpolation::mix(to, Interpolation::add(to, by), -1), finish = to; // to - by
    else if (has(from))
        start = from;
    else if (has(to))
        finish = to;
    else if (has(by))
        finish = Interpolation::add(current, by);
    return Interpolation::mix(start, finish, share);
}

void ShownLayerAnimation::apply(ShownState& state, double time) const
{
    auto share = progress(time);
    if (!share)
        return;
    const auto& path = m_animation->keyPath();
    // The current value comes from the state passed in, so changes already applied to that state
    // are built upon. An additive animation adds to it: a value of 20 on a position.x of 100 shows
    // 120.
    AnimationValue current = read(path, state);
    AnimationValue value = valueAt(*share, current);
    write(path, state, m_animation->isAdditive() ? Interpolation::add(current, value) : value);
}

double ShownLayerAnimation::nextChangeOnScreen(double now) const
{
    // A held end no longer changes, so it needs no more frames either. Before the start the answer
    // is the start time; while running it is now, meaning every frame.
    if (now >= end())
        return never;
    return std::max(now, start());
}

bool ShownLayerAnimation::endsBy(double now) const
{
    // An animation that holds its end never counts as ended, and progress goes on giving its final
    // share.
    return now >= end() && !holdsEnd();
}

} // namespace kit::ui
