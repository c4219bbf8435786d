#pragma once

// The display cycle of the platform, run on the main run loop: views that asked for layout (or
// display) are laid out together on the next turn of the loop, from the root of each tree down.
// It also keeps the mark that something a picture of the screen shows has changed (geometry, the
// tree, colours, texts, images, a control's state), so that a display redraws then and only then.
// Views set it (View::screenChanged) when they change where the screen can show them.

#include <memory>
#include <utility>
#include <vector>

namespace kit::ui {

class View;

class DisplayCycle {
public:
    static DisplayCycle& shared();

    void schedule(const std::shared_ptr<View>& view);
    // Lays out every tree that waits for it now.
    void runPass();
    void reset();

    void screenChanged() { m_screenChanged = true; }
    // Whether the screen changed since the last call; clears the mark.
    bool takeScreenChange() { return std::exchange(m_screenChanged, false); }

private:
    std::vector<std::weak_ptr<View>> m_pending;
    bool m_screenChanged = true; // Nothing is on a display yet.
};

} // namespace kit::ui
