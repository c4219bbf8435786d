#pragma once

// Recognises a quick stroke in one of the permitted directions: the finger travels at least
// minimumDistance points along the direction while straying less than half as far across it.

#include "kit/ui/EnumFlags.h"
#include "kit/ui/GestureRecognizer.h"

namespace kit::ui {

enum class SwipeDirection : unsigned { Right = 1 << 0, Left = 1 << 1, Up = 1 << 2, Down = 1 << 3 };
KIT_UI_ENUM_FLAGS(SwipeDirection)

class SwipeGestureRecognizer : public GestureRecognizer {
public:
    static constexpr double minimumDistance = 50;

    static std::shared_ptr<SwipeGestureRecognizer> create(SwipeDirection direction, Action action = {});
    SwipeGestureRecognizer() = default;

    SwipeDirection direction() const { return m_direction; }
    void setDirection(SwipeDirection direction) { m_direction = direction; }
    int numberOfTouchesRequired() const { return m_touchesRequired; }
    void setNumberOfTouchesRequired(int touches) { m_touchesRequired = touches; }

protected:
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;

private:
    bool strokeMatches() const;

    SwipeDirection m_direction = SwipeDirection::Right;
    int m_touchesRequired = 1;
    Point m_start;
};

} // namespace kit::ui
