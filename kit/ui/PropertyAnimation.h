#pragma once

// An animation of one property of a layer, named by its key path ("opacity", "transform.rotation.z",
// "position", ...).

#include "kit/ui/Animation.h"

#include <string>

namespace kit::ui {

class PropertyAnimation : public Animation {
public:
    const std::string& keyPath() const { return m_keyPath; }
    void setKeyPath(std::string keyPath) { m_keyPath = std::move(keyPath); }
    // Added to the layer's value rather than replacing it.
    bool isAdditive() const { return m_additive; }
    void setAdditive(bool additive) { m_additive = additive; }
    bool isCumulative() const { return m_cumulative; }
    void setCumulative(bool cumulative) { m_cumulative = cumulative; }

private:
    std::string m_keyPath;
    bool m_additive = false;
    bool m_cumulative = false;
};

} // namespace kit::ui
