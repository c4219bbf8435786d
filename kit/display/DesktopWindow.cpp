/*
 * Keeps a picture of the screen and copies it into an SDL window. open() chooses the scale, draws
 * the picture once and takes the window's size from its bitmap. After that present() draws changes
 * and refresh() repeats the last frame, both ending in send(), which blits rectangles to the
 * window's surface and has SDL show them. pointAt() divides by the picture's own scale, so mouse
 * positions agree with what is drawn.
 */
#include "kit/display/DesktopWindow.h"

#include "kit/display/SdlLibrary.h"
#include "kit/media/Bitmap.h"
#include "kit/ui/Screen.h"

#include <algorithm>
#include <utility>

namespace kit::display {

DesktopWindow::DesktopWindow(SDL_Window* window, kit::ui::ScreenPicture picture)
    : m_window(window)
    , m_picture(std::move(picture))
{
}

DesktopWindow::~DesktopWindow()
{
    sdl().DestroyWindow(m_window);
}

double DesktopWindow::fittingScale()
{
    auto& screen = kit::ui::Screen::mainScreen();
    double scale = screen.scale();
    SDL_Rect usable;
    if (sdl().GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0)
        return scale;
    double width = screen.bounds().width() * scale, height = screen.bounds().height() * scale;
    if (width <= usable.w && height <= usable.h)
        return scale;
    // The tighter side decides. A 375 by 667 point screen at scale 3 needs 1125 by 2001 pixels;
    // with 1920 by 1040 usable, room is 992, so the factor is 992 / 2001 and the scale about 1.49.
    // The floor of 1 keeps the scale positive on a tiny desktop.
    double room = std::max(1, usable.h - titleBarAllowance);
    return scale * std::min(usable.w / width, room / height);
}

Result<std::unique_ptr<DesktopWindow>> DesktopWindow::open(const std::string& title)
{
    kit::ui::ScreenPicture picture(fittingScale());
    // The first update must come before bitmap() is dereferenced: the window's size is read from
    // the drawn frame.
    picture.update();
    const auto& first = *picture.bitmap();
    SDL_Window* window = sdl().CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
        first.pixelWidth(), first.pixelHeight(), SDL_WINDOW_SHOWN);
    if (!window)
        return makeError(std::string("cannot open a window: ") + sdl().GetError());
    std::unique_ptr<DesktopWindow> opened(new DesktopWindow(window, std::move(picture)));
    opened->refresh();
    return opened;
}

std::uint32_t DesktopWindow::windowId() const
{
    return sdl().GetWindowID(m_window);
}

kit::ui::Point DesktopWindow::pointAt(double x, double y) const
{
    return { x / m_picture.scale(), y / m_picture.scale() };
}

void DesktopWindow::present()
{
    send(m_picture.update());
}

void DesktopWindow::refresh()
{
    if (const auto& frame = m_picture.bitmap())
        send({ { 0, 0, frame->pixelWidth(), frame->pixelHeight() } });
}

void DesktopWindow::send(const std::vector<kit::ui::PixelRect>& rects)
{
    const auto& frame = m_picture.bitmap();
    // Asked for at every send, because SDL invalidates a window's surface when the window is
    // resized.
    SDL_Surface* window = sdl().GetWindowSurface(m_window);
    if (!frame || !window || rects.empty())
        return;
    auto format = frame->isOpaque() ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888;
    SDL_Surface* pixels = sdl().CreateRGBSurfaceWithFormatFrom(frame->data(), frame->pixelWidth(), frame->pixelHeight(),
        32, frame->stride(), format);
    if (!pixels)
        return;
    // SDL blends surfaces that have alpha by default; without this, translucent pixels would mix
    // with the previous frame instead of replacing it.
    sdl().SetSurfaceBlendMode(pixels, SDL_BLENDMODE_NONE);
    std::vector<SDL_Rect> sent;
    for (const auto& rect : rects) {
        // Clipped to the window's surface, which may be smaller than the frame. A rectangle wholly
        // past the edge gets a width or height of zero or less and is skipped.
        SDL_Rect band { rect.x, rect.y, std::min(rect.width, window->w - rect.x),
            std::min(rect.height, window->h - rect.y) };
        if (band.w > 0 && band.h > 0 && sdl().UpperBlit(pixels, &band, window, &band) == 0)
            sent.push_back(band);
    }
    // Frees only SDL's wrapper; the pixels still belong to the picture's bitmap.
    sdl().FreeSurface(pixels);
    if (!sent.empty())
        sdl().UpdateWindowSurfaceRects(m_window, sent.data(), int(sent.size()));
}

} // namespace kit::display
