#pragma once

// The picture of the screen that a display keeps between its frames: each update lays out the
// shown windows, draws again what changed since the update before (DisplayCycle's dirty region)
// and tells which pixels it changed, for the display to send only those. Main thread only.

#include "kit/ui/DirtyRegion.h"

#include <memory>
#include <vector>

namespace kit::ui {

class Image;
class Window;

class ScreenPicture {
public:
    // Pixels a point of the screen; a display smaller than the device's screen draws at less.
    explicit ScreenPicture(double scale);

    // The changed rectangles of pixels; every pixel of the picture the first time.
    std::vector<PixelRect> update();
    // Whether an update would change anything now (after laying out the shown windows).
    static bool hasChanges();

    const std::shared_ptr<Image>& image() const { return m_image; }
    double scale() const { return m_scale; }

private:
    static std::vector<std::shared_ptr<Window>> layOutShownWindows();

    double m_scale;
    std::shared_ptr<Image> m_image;
    // The windows the picture showed, to notice one that went without hiding first.
    std::vector<std::weak_ptr<Window>> m_windows;
};

} // namespace kit::ui
