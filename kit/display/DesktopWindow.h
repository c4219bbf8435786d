#pragma once

// The desktop window that shows the application's screen: its size is the device's screen at the
// device's scale, made smaller (never larger) to fit the desktop. It presents the same picture as
// ViewSnapshot::ofScreen, sending the desktop only the rows that differ from the frame before. The
// picture's own pixels are blitted to the window: SDL reads them in place, no copy is made first.

#include "kit/foundation/Result.h"
#include "kit/graphics/Geometry.h"

#include <memory>
#include <string>

struct SDL_Window;

namespace kit::ui {
class Bitmap;
}

namespace kit::display {

class DesktopWindow {
public:
    // Room left for the desktop's title bar when the window must shrink to fit.
    static constexpr int titleBarAllowance = 48;

    // Needs SDL's video started.
    static Result<std::unique_ptr<DesktopWindow>> open(const std::string& title);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // Draws the screen as it is now.
    void present();
    // Sends the last frame again (the desktop lost the window's pixels).
    void refresh();
    // The screen point under a pixel of the window.
    kit::ui::Point pointAt(double x, double y) const;
    SDL_Window* handle() const { return m_window; }
    std::uint32_t windowId() const;

private:
    DesktopWindow(SDL_Window* window, double scale);
    static double fittingScale();
    void send(kit::ui::Bitmap& frame, int firstRow, int rows);

    SDL_Window* m_window;
    double m_scale; // Pixels of the window per point of the screen.
    std::shared_ptr<kit::ui::Bitmap> m_frame;
    // The frame before the last, painted over for the next one: no screen's worth of memory is
    // allocated a frame.
    std::shared_ptr<kit::ui::Bitmap> m_spare;
};

} // namespace kit::display
