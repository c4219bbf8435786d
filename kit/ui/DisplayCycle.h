#pragma once

// The display cycle of the platform, run on the main run loop: views that asked for layout (or
// display) are laid out together on the next turn of the loop, from the root of each tree down.

#include <memory>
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

private:
    std::vector<std::weak_ptr<View>> m_pending;
};

} // namespace kit::ui
