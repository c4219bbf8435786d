#include "kit/display/DesktopWindow.h"

#include "kit/media/Image.h"
#include "kit/ui/Screen.h"

#include <SDL.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace kit::display {

DesktopWindow::DesktopWindow(SDL_Window* window, kit::ui::ScreenPicture picture)
    : m_window(window)
    , m_picture(std::move(picture))
{
}

DesktopWindow::~DesktopWindow()
{
    SDL_DestroyWindow(m_window);
}

double DesktopWindow::fittingScale()
{
    auto& screen = kit::ui::Screen::mainScreen();
    double scale = screen.scale();
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0)
        return scale;
    double width = screen.bounds().width() * scale, height = screen.bounds().height() * scale;
    if (width <= usable.w && height <= usable.h)
        return scale;
    double room = std::max(1, usable.h - titleBarAllowance);
    return scale * std::min(usable.w / width, room / height);
}

Result<std::unique_ptr<DesktopWindow>> DesktopWindow::open(const std::string& title)
{
    kit::ui::ScreenPicture picture(fittingScale());
    picture.update();
    const auto& first = *picture.image();
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
        first.pixelWidth(), first.pixelHeight(), SDL_WINDOW_SHOWN);
    if (!window)
        return makeError(std::string("cannot open a window: ") + SDL_GetError());
    std::unique_ptr<DesktopWindow> opened(new DesktopWindow(window, std::move(picture)));
    opened->refresh();
    return opened;
}

std::uint32_t DesktopWindow::windowId() const
{
    return SDL_GetWindowID(m_window);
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
    if (const auto& frame = m_picture.image())
        send({ { 0, 0, frame->pixelWidth(), frame->pixelHeight() } });
}

void DesktopWindow::send(const std::vector<kit::ui::PixelRect>& rects)
{
    const auto& frame = m_picture.image();
    SDL_Surface* surface = SDL_GetWindowSurface(m_window);
    if (!frame || !surface || rects.empty())
        return;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0)
        return;
    std::vector<SDL_Rect> sent;
    for (const auto& rect : rects) {
        int width = std::min(rect.width, std::min(frame->pixelWidth(), surface->w) - rect.x);
        int height = std::min(rect.height, std::min(frame->pixelHeight(), surface->h) - rect.y);
        if (width <= 0 || height <= 0)
            continue;
        const auto* source = frame->rgba().data() + (size_t(rect.y) * size_t(frame->pixelWidth()) + size_t(rect.x)) * 4;
        auto* target = static_cast<std::uint8_t*>(surface->pixels) + size_t(rect.y) * size_t(surface->pitch)
            + size_t(rect.x) * size_t(surface->format->BytesPerPixel);
        SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_RGBA32, source, frame->pixelWidth() * 4,
            surface->format->format, target, surface->pitch);
        sent.push_back({ rect.x, rect.y, width, height });
    }
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    if (!sent.empty())
        SDL_UpdateWindowSurfaceRects(m_window, sent.data(), int(sent.size()));
}

} // namespace kit::display
