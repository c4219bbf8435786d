/*
 * Adds three optional end points to a property animation and stores them without checking or
 * combining them.
 */
#pragma once

// A property animation between two values (from, to, or by).

#include "kit/ui/PropertyAnimation.h"

namespace kit::ui {

class BasicAnimation : public PropertyAnimation {
public:
    static std::shared_ptr<BasicAnimation> animationWithKeyPath(std::string keyPath);
    // Overridden so that a copy made through a base pointer is still a basic animation and carries
    // its three values.
    std::shared_ptr<Animation> copy() const override;

    const AnimationValue& fromValue() const { return m_from; }
    void setFromValue(AnimationValue value) { m_from = std::move(value); }
    const AnimationValue& toValue() const { return m_to; }
    void setToValue(AnimationValue value) { m_to = std::move(value); }
    const AnimationValue& byValue() const { return m_by; }
    void setByValue(AnimationValue value) { m_by = std::move(value); }

private:
    // Each starts as a default AnimationValue until its setter runs.
    AnimationValue m_from;
    AnimationValue m_to;
    AnimationValue m_by;
};

} // namespace kit::ui
