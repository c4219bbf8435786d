/*
 * Gives one interface to two kinds of layer. While m_view can be locked, geometry, visibility,
 * opacity, background and clipping go to the view and the layer's own fields for them stay
 * untouched; otherwise those fields hold the values. Changes made through changeShown(), and
 * changes to the sublayer tree, climb the superlayers to the nearest view, which is told that the
 * screen changed. Animations are kept by key as copies, with run loop tasks that tell their
 * delegates of start and end.
 */
#include "kit/ui/Layer.h"

#include "kit/foundation/RunLoop.h"
#include "kit/ui/Animation.h"
#include "kit/ui/View.h"

#include <algorithm>
#include <cmath>

namespace kit::ui {

namespace {

} // namespace

// A free layer shows in the picture of the view its tree hangs from.
void Layer::shownChanged() const
{
    // The nearest layer with a live view ends the climb; a tree that hangs from no view reports
    // nothing.
    for (const Layer* layer = this; layer;) {
        if (auto view = layer->m_view.lock())
            return view->screenChanged();
        auto above = layer->m_superlayer.lock();
        layer = above.get();
    }
}

template<typename T>
void Layer::changeShown(T& field, T value)
{
    // Setting an equal value must not mark the screen as changed.
    if (field == value)
        return;
    field = std::move(value);
    shownChanged();
}

std::shared_ptr<Layer> Layer::create()
{
    return std::make_shared<Layer>();
}

void Layer::setCornerRadius(double radius)
{
    changeShown(m_cornerRadius, radius);
}
void Layer::setBorderWidth(double width)
{
    changeShown(m_borderWidth, width);
}
void Layer::setBorderColor(Color color)
{
    changeShown(m_borderColor, std::move(color));
}
void Layer::setContents(std::shared_ptr<Image> image)
{
    changeShown(m_contents, std::move(image));
}

Rect Layer::frame() const
{
    if (auto view = m_view.lock())
        return view->frame();
    // The box is centred on the origin so that the transform turns and scales it about its middle,
    // then moved to the position. With no transform, bounds of 100 by 40 at position (60, 30) give
    // the frame (10, 10, 100, 40). The origin of the bounds plays no part.
    Rect centred { -m_bounds.width() / 2, -m_bounds.height() / 2, m_bounds.width(), m_bounds.height() };
    return m_transform.applyToRect(centred).offsetBy(m_position.x, m_position.y);
}

void Layer::setFrame(Rect frame)
{
    if (auto view = m_view.lock())
        return view->setFrame(frame);
    // Under a transform the frame is the box around the transformed bounds, so its size is not
    // that of the bounds: only the position follows then, and the bounds keep their size.
    changeShown(m_position, frame.center());
    if (m_transform.isIdentity())
        changeShown(m_bounds.size, frame.size);
}

Rect Layer::bounds() const
{
    if (auto view = m_view.lock())
        return view->bounds();
    return m_bounds;
}

void Layer::setBounds(Rect bounds)
{
    if (auto view = m_view.lock())
        return view->setBounds(bounds);
    changeShown(m_bounds, bounds);
}

Point Layer::position() const
{
    if (auto view = m_view.lock())
        return view->center();
    return m_position;
}

void Layer::setPosition(Point position)
{
    if (auto view = m_view.lock())
        return view->setCenter(position);
    changeShown(m_position, position);
}

AffineTransform Layer::affineTransform() const
{
    if (auto view = m_view.lock())
        return view->transform();
    return m_transform;
}

void Layer::setAffineTransform(AffineTransform transform)
{
    if (auto view = m_view.lock())
        return view->setTransform(transform);
    changeShown(m_transform, transform);
}

bool Layer::isHidden() const
{
    if (auto view = m_view.lock())
        return view->isHidden();
    return m_hidden;
}

void Layer::setHidden(bool hidden)
{
    if (auto view = m_view.lock())
        return view->setHidden(hidden);
    changeShown(m_hidden, hidden);
}

double Layer::opacity() const
{
    if (auto view = m_view.lock())
        return view->alpha();
    return m_opacity;
}

void Layer::setOpacity(double opacity)
{
    if (auto view = m_view.lock())
        return view->setAlpha(opacity);
    changeShown(m_opacity, opacity);
}

Color Layer::backgroundColor() const
{
    if (auto view = m_view.lock())
        return view->backgroundColor();
    return m_backgroundColor;
}

void Layer::setBackgroundColor(Color color)
{
    if (auto view = m_view.lock())
        return view->setBackgroundColor(std::move(color));
    changeShown(m_backgroundColor, std::move(color));
}

bool Layer::masksToBounds() const
{
    if (auto view = m_view.lock())
        return view->clipsToBounds();
    return m_masksToBounds;
}

void Layer::setMasksToBounds(bool masks)
{
    if (auto view = m_view.lock())
        return view->setClipsToBounds(masks);
    changeShown(m_masksToBounds, masks);
}

void Layer::addSublayer(std::shared_ptr<Layer> layer)
{
    insertSublayer(std::move(layer), m_sublayers.size());
}

void Layer::insertSublayer(std::shared_ptr<Layer> layer, size_t index)
{
    if (!layer || layer.get() == this)
        return;
    // Taken out first, so that a layer is in one list at a time. When the old parent is this
    // layer, the list gets shorter, so the index is limited only afterwards: moving the first of
    // three to index 3 puts it at 2, the end.
    layer->removeFromSuperlayer();
    layer->m_superlayer = weakSelf<Layer>();
    index = std::min(index, m_sublayers.size());
    m_sublayers.insert(m_sublayers.begin() + static_cast<std::ptrdiff_t>(index), std::move(layer));
    shownChanged();
}

void Layer::removeFromSuperlayer()
{
    auto parent = m_superlayer.lock();
    if (!parent)
        return;
    // The parent's list may hold the last reference, and erasing it would destroy this layer in
    // the middle of the call.
    auto keepAlive = sharedSelf<Layer>();
    m_superlayer.reset();
    auto& siblings = parent->m_sublayers;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), keepAlive), siblings.end());
    // Reported from the parent, as this layer no longer has a way up to the view.
    parent->shownChanged();
}

void Layer::addAnimation(const std::shared_ptr<Animation>& animation, std::string key)
{
    if (!animation)
        return;
    if (key.empty())
        key = "animation-" + std::to_string(++m_nextAnimationKey);
    // An animation already under this key is told that it stopped unfinished, and its key leaves
    // the order, so that the key is listed once, at the end.
    removeAnimationForKey(key);
    // The layer runs its own copy, so later changes to the caller's animation do not reach it;
    // animationForKey() returns this copy.
    auto running = animation->copy();
    m_animations[key] = { running, false };
    m_animationOrder.push_back(key);
    auto weak = weakSelf<Layer>();
    RunLoop::main().postAfter(running->beginTime(), [running] {
        if (auto delegate = running->delegate())
            delegate->animationDidStart(*running);
    });
    double end = running->beginTime() + running->activeDuration();
    // An endless animation gets no end task and stays until it is removed.
    if (std::isinf(end))
        return;
    // The layer is held weakly, so a long animation does not keep it alive. The animation itself
    // is held, so that finishAnimation() can tell it from a later one under the same key.
    RunLoop::main().postAfter(end, [weak, key, running] {
        if (auto self = weak.lock())
            self->finishAnimation(key, running);
    });
}

void Layer::finishAnimation(const std::string& key, const std::shared_ptr<Animation>& animation)
{
    auto found = m_animations.find(key);
    if (found == m_animations.end() || found->second.animation != animation)
        return; // Removed or replaced before its end: it was told so then.
    found->second.finished = true;
    if (animation->isRemovedOnCompletion()) {
        m_animations.erase(found);
        m_animationOrder.erase(std::remove(m_animationOrder.begin(), m_animationOrder.end(), key), m_animationOrder.end());
    }
    // Told last, when the maps are up to date, so that the delegate may add another animation
    // under the same key.
    tellStopped(animation, true);
}

void Layer::tellStopped(const std::shared_ptr<Animation>& animation, bool finished)
{
    if (auto delegate = animation->delegate())
        delegate->animationDidStop(*animation, finished);
}

void Layer::removeAnimationForKey(const std::string& key)
{
    auto found = m_animations.find(key);
    if (found == m_animations.end())
        return;
    // Copied out of the entry, which the erase destroys, since the delegate is still to be told.
    auto [animation, finished] = found->second;
    m_animations.erase(found);
    m_animationOrder.erase(std::remove(m_animationOrder.begin(), m_animationOrder.end(), key), m_animationOrder.end());
    if (!finished) // A finished animation kept on the layer has told its delegate already.
        tellStopped(animation, false);
}

void Layer::removeAllAnimations()
{
    // Goes through a copy of the keys, because each removal changes m_animationOrder. An animation
    // that a delegate adds meanwhile under a new key is not in the copy and stays.
    for (auto& key : std::vector(m_animationOrder))
        removeAnimationForKey(key);
}

std::shared_ptr<Animation> Layer::animationForKey(const std::string& key) const
{
    auto found = m_animations.find(key);
    return found == m_animations.end() ? nullptr : found->second.animation;
}

std::vector<std::string> Layer::animationKeys() const
{
    // In the order they were added; replacing an animation moves its key to the end.
    return m_animationOrder;
}

} // namespace kit::ui
