#pragma once

// The caret of the text input being edited: shown for half a second, hidden for half a second, and
// shown solid again from each edit on, so that it never blinks away while a person types. It is
// stepped by the display cycle and marks only its own rectangle when it turns on or off; while its
// view is off the screen it never wakes the loop. The view that owns it draws it where caretRect()
// says, whenever isShown() is true, and takes it off the display cycle when editing ends.

#include "kit/graphics/Color.h"
#include "kit/graphics/Geometry.h"
#include "kit/ui/FrameAnimation.h"

#include <functional>
#include <memory>

namespace kit::ui {

class DrawingContext;
class View;

class CaretBlink : public FrameAnimation, public std::enable_shared_from_this<CaretBlink> {
public:
    static constexpr double halfPeriod = 0.5;
    static constexpr double width = 2;

    // `rect` answers where the caret stands now, in the view's bounds' coordinates.
    CaretBlink(std::weak_ptr<View> view, std::function<Rect()> rect);

    // Puts the caret on the display cycle, shown from now on.
    void start();
    void stop();
    // An edit: shown solid from now, wherever it stands now.
    void restart();
    bool isRunning() const { return m_running; }

    bool isShownAt(double time) const;
    // At the display cycle's frame time (or later, when an edit came after it).
    bool isShown() const;
    Rect caretRect() const { return m_rect(); }
    // Draws the caret in the tint colour when it shows.
    void draw(DrawingContext& context) const;

    void beforeFrame() override;
    void afterFrame() override;
    double nextChange(double now) const override;
    bool hasEnded(double now) const override;

private:
    void markCaret() const;

    std::weak_ptr<View> m_view;
    std::function<Rect()> m_rect;
    double m_start = 0;
    bool m_running = false;
    bool m_shownBefore = false;
};

} // namespace kit::ui
