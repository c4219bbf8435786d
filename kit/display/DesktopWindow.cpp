#include "kit/display/DesktopWindow.h"

#include "kit/media/Image.h"
#include "kit/ui/DisplayCycle.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ViewSnapshot.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

namespace kit::display {

namespace {

// The first and the last row in which two frames of one size differ; nothing when none does.
std::optional<std::pair<int, int>> changedRows(const kit::ui::Image& before, const kit::ui::Image& after)
{
    const size_t stride = static_cast<size_t>(after.pixelWidth()) * 4;
    const auto* a = before.rgba().data();
    const auto* b = after.rgba().data();
    int first = 0, last = after.pixelHeight() - 1;
    while (first <= last && std::memcmp(a + first * stride, b + first * stride, stride) == 0)
        ++first;
    if (first > last)
        return std::nullopt;
    while (last > first && std::memcmp(a + last * stride, b + last * stride, stride) == 0)
        --last;
    return std::pair { first, last };
}

bool sameSize(const kit::ui::Image& a, const kit::ui::Image& b)
{
    return a.pixelWidth() == b.pixelWidth() && a.pixelHeight() == b.pixelHeight();
}

} // namespace

DesktopWindow::DesktopWindow(SDL_Window* window, double scale)
    : m_window(window)
    , m_scale(scale)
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
    double scale = fittingScale();
    auto first = kit::ui::ViewSnapshot::ofScreen(scale);
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
        first->pixelWidth(), first->pixelHeight(), SDL_WINDOW_SHOWN);
    if (!window)
        return makeError(std::string("cannot open a window: ") + SDL_GetError());
    std::unique_ptr<DesktopWindow> opened(new DesktopWindow(window, scale));
    opened->m_frame = std::move(first);
    opened->refresh();
    return opened;
}

std::uint32_t DesktopWindow::windowId() const
{
    return SDL_GetWindowID(m_window);
}

kit::ui::Point DesktopWindow::pointAt(double x, double y) const
{
    return { x / m_scale, y / m_scale };
}

void DesktopWindow::present()
{
    auto frame = kit::ui::ViewSnapshot::ofScreen(m_scale);
    // What painting itself changed (a view that sets its state while it draws) is in this frame.
    (void)kit::ui::DisplayCycle::shared().takeScreenChange();
    if (!m_frame || !sameSize(*m_frame, *frame)) {
        m_frame = std::move(frame);
        return refresh();
    }
    auto rows = changedRows(*m_frame, *frame);
    m_frame = std::move(frame);
    if (rows)
        send(*m_frame, rows->first, rows->second - rows->first + 1);
}

void DesktopWindow::refresh()
{
    if (m_frame)
        send(*m_frame, 0, m_frame->pixelHeight());
}

void DesktopWindow::send(const kit::ui::Image& frame, int firstRow, int rows)
{
    SDL_Surface* surface = SDL_GetWindowSurface(m_window);
    if (!surface)
        return;
    int width = std::min(frame.pixelWidth(), surface->w);
    rows = std::min(rows, surface->h - firstRow);
    if (width <= 0 || rows <= 0)
        return;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0)
        return;
    const auto* source = frame.rgba().data()
        + static_cast<size_t>(firstRow) * static_cast<size_t>(frame.pixelWidth()) * 4;
    auto* target = static_cast<std::uint8_t*>(surface->pixels)
        + static_cast<size_t>(firstRow) * static_cast<size_t>(surface->pitch);
    SDL_ConvertPixels(width, rows, SDL_PIXELFORMAT_RGBA32, source, frame.pixelWidth() * 4, surface->format->format,
        target, surface->pitch);
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    SDL_Rect band { 0, firstRow, width, rows };
    SDL_UpdateWindowSurfaceRects(m_window, &band, 1);
}

} // namespace kit::display
