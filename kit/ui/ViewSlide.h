#pragma once

// A view sliding across the screen whole (a navigation push or pop, a modal screen coming up)
// shows what it showed, moved: as for content scrolled in a clipping view (ContentMove), the
// display moves those pixels and draws only the strip that comes into sight and what lies over
// the view. Moving gives what drawing gives where the slide is the view's only animation, what
// shows behind its content is one opaque colour, nothing of it paints past its bounds, and it
// shows at full strength, neither turned nor scaled; elsewhere it is drawn where it was and where
// it is. Made before a frame's step, marked after it. Main thread only.

#include "kit/ui/ContentMove.h"

#include <memory>
#include <optional>
#include <vector>

namespace kit::ui {

class View;

class ViewSlide {
public:
    // Where the view, and the moving views above it that share its superview, show now.
    explicit ViewSlide(const View& view);

    // Marks the display cycle for the step the view took since.
    void mark(const View& view) const;

private:
    struct Covering {
        std::weak_ptr<const View> view;
        Rect painted;
    };

    bool markMoved(const View& view) const;
    // `area` less what the moving views above took of it, where that leaves one rectangle: a
    // screen that slides over another leaves the one below only its uncovered side.
    Rect uncovered(Rect area) const;
    static Rect withoutSide(const Rect& area, const Rect& cover);
    // Whether two rectangles together fill the box that holds them both.
    static bool fillsItsBox(const Rect& one, const Rect& other);

    std::optional<ContentMove::Shown> m_before;
    Rect m_paintedBefore;
    std::vector<Covering> m_covering;
};

} // namespace kit::ui
