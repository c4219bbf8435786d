#include "kit/display/DesktopWindow.h"

#include "kit/media/Bitmap.h"
#include "kit/media/ImageContext.h"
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
std::optional<std::pair<int, int>> changedRows(const kit::ui::Bitmap& before, const kit::ui::Bitmap& after)
{
    const auto stride = static_cast<size_t>(after.stride());
    const auto* a = before.data();
    const auto* b = after.data();
    int first = 0, last = after.pixelHeight() - 1;
    while (first <= last && std::memcmp(a + first * stride, b + first * stride, stride) == 0)
        ++first;
    if (first > last)
        return std::nullopt;
    while (last > first && std::memcmp(a + last * stride, b + last * stride, stride) == 0)
        --last;
    return std::pair { first, last };
}

bool sameSize(const kit::ui::Bitmap& a, const kit::ui::Bitmap& b)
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
    std::shared_ptr<kit::ui::Bitmap> frame;
    if (m_spare && m_frame && sameSize(*m_spare, *m_frame)) {
        frame = std::move(m_spare);
        kit::ui::ImageContext context(frame);
        kit::ui::ViewSnapshot::recordScreen().replay(context);
    } else {
        frame = kit::ui::ViewSnapshot::ofScreen(m_scale);
    }
    // What painting itself changed (a view that sets its state while it draws) is in this frame.
    (void)kit::ui::DisplayCycle::shared().takeScreenChange();
    if (!m_frame || !sameSize(*m_frame, *frame)) {
        m_frame = std::move(frame);
        return refresh();
    }
    auto rows = changedRows(*m_frame, *frame);
    m_spare = std::exchange(m_frame, std::move(frame));
    if (rows)
        send(*m_frame, rows->first, rows->second - rows->first + 1);
}

void DesktopWindow::refresh()
{
    if (m_frame)
        send(*m_frame, 0, m_frame->pixelHeight());
}

void DesktopWindow::send(kit::ui::Bitmap& frame, int firstRow, int rows)
{
    SDL_Surface* window = SDL_GetWindowSurface(m_window);
    if (!window)
        return;
    auto format = frame.isOpaque() ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888;
    SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormatFrom(frame.data(), frame.pixelWidth(), frame.pixelHeight(), 32,
        frame.stride(), format);
    if (!pixels)
        return;
    SDL_SetSurfaceBlendMode(pixels, SDL_BLENDMODE_NONE);
    SDL_Rect band { 0, firstRow, std::min(frame.pixelWidth(), window->w), std::min(rows, window->h - firstRow) };
    if (band.w > 0 && band.h > 0 && SDL_BlitSurface(pixels, &band, window, &band) == 0)
        SDL_UpdateWindowSurfaceRects(m_window, &band, 1);
    SDL_FreeSurface(pixels);
}

} // namespace kit::display
