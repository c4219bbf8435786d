/*
 * Makes basic animations, either new for a key path or as copies of an existing one.
 */
#include "kit/ui/BasicAnimation.h"

namespace kit::ui {

std::shared_ptr<BasicAnimation> BasicAnimation::animationWithKeyPath(std::string keyPath)
{
    auto animation = std::make_shared<BasicAnimation>();
    animation->setKeyPath(std::move(keyPath));
    return animation;
}

std::shared_ptr<Animation> BasicAnimation::copy() const
{
    auto animation = std::make_shared<BasicAnimation>();
    // Copies the inherited part in one assignment; the fields of this class follow by hand, so a
    // new field needs its own line here.
    static_cast<PropertyAnimation&>(*animation) = *this;
    animation->m_from = m_from;
    animation->m_to = m_to;
    animation->m_by = m_by;
    return animation;
}

} // namespace kit::ui
