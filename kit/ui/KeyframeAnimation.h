#pragma once

// A property animation through a list of values, at the given fractions of its duration.

#include "kit/ui/PropertyAnimation.h"

#include <vector>

namespace kit::ui {

class KeyframeAnimation : public PropertyAnimation {
public:
    static std::shared_ptr<KeyframeAnimation> animationWithKeyPath(std::string keyPath);
    std::shared_ptr<Animation> copy() const override;

    const std::vector<AnimationValue>& values() const { return m_values; }
    void setValues(std::vector<AnimationValue> values) { m_values = std::move(values); }
    const std::vector<double>& keyTimes() const { return m_keyTimes; }
    void setKeyTimes(std::vector<double> keyTimes) { m_keyTimes = std::move(keyTimes); }

private:
    std::vector<AnimationValue> m_values;
    std::vector<double> m_keyTimes;
};

} // namespace kit::ui
