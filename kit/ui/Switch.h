#pragma once

// An on/off switch. A tap toggles it and sends value-changed; setting it in code sends nothing.

#include "kit/ui/Control.h"

#include <optional>

namespace kit::ui {

class Switch : public Control {
public:
    static std::shared_ptr<Switch> create(Rect frame = {});
    explicit Switch(Rect frame = {});

    bool isOn() const { return m_on; }
    void setOn(bool on, bool animated = false);
    const std::optional<Color>& onTintColor() const { return m_onTintColor; }
    void setOnTintColor(Color color) { changeShown(m_onTintColor, std::move(color)); }
    const std::optional<Color>& thumbTintColor() const { return m_thumbTintColor; }
    void setThumbTintColor(Color color) { changeShown(m_thumbTintColor, std::move(color)); }

    std::vector<std::string> debugAttributes() const override;

protected:
    void endTrackingWithTouch(Touch* touch) override;

private:
    std::optional<Color> m_onTintColor;
    std::optional<Color> m_thumbTintColor;
    bool m_on = false;
};

} // namespace kit::ui
