/*
 * Makes keyframe animations and copies them: copy() assigns the inherited part as a
 * PropertyAnimation, then its own lists one by one, so a new field needs a line there.
 */
#include "kit/ui/KeyframeAnimation.h"

namespace kit::ui {

std::shared_ptr<KeyframeAnimation> KeyframeAnimation::animationWithKeyPath(std::string keyPath)
{
    auto animation = std::make_shared<KeyframeAnimation>();
    animation->setKeyPath(std::move(keyPath));
    return animation;
}

std::shared_ptr<Animation> KeyframeAnimation::copy() const
{
    auto animation = std::make_shared<KeyframeAnimation>();
    static_cast<PropertyAnimation&>(*animation) = *this;
    animation->m_values = m_values;
    animation->m_keyTimes = m_keyTimes;
    return animation;
}

} // namespace kit::ui
