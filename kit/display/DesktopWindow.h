#pragma once

// The desktop window that shows the application's screen: its size is the device's screen at the
// device's scale, made smaller (never larger) to fit the desktop. It presents the same picture as
// ViewPainter::ofScreen, kept between frames (ScreenPicture) and drawn again only where the screen
// changed, sending the desktop only those rectangles. The picture's own pixels are blitted to the
// window: SDL reads them in place, no copy is made first.

#include "kit/foundation/Result.h"
#include "kit/graphics/Geometry.h"
#include "kit/ui/ScreenPicture.h"

#include <memory>
#include <string>
#include <vector>

struct SDL_Window;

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

    // Draws what changed on the screen since the last frame.
    void present();
    // Sends the last frame again (the desktop lost the window's pixels).
    void refresh();
    // The screen point under a pixel of the window.
    kit::ui::Point pointAt(double x, double y) const;
    SDL_Window* handle() const { return m_window; }
    std::uint32_t windowId() const;

private:
    DesktopWindow(SDL_Window* window, kit::ui::ScreenPicture picture);
    static double fittingScale();
    void send(const std::vector<kit::ui::PixelRect>& rects);

    SDL_Window* m_window;
    kit::ui::ScreenPicture m_picture; // At the window's pixels a point of the screen.
};

} // namespace kit::display
