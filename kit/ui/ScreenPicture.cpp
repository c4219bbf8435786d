#include "kit/ui/ScreenPicture.h"

#include "kit/foundation/Clock.h"
#include "kit/media/Bitmap.h"
#include "kit/media/ImageContext.h"
#include "kit/ui/Application.h"
#include "kit/ui/DisplayCycle.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ViewSnapshot.h"
#include "kit/ui/Window.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <variant>

namespace kit::ui {

namespace {

template<typename Command, typename... Kinds>
constexpr bool isOneOf = (std::is_same_v<Command, Kinds> || ...);

bool paints(const DrawingCommand& command)
{
    return std::visit(
        [](const auto& drawn) {
            return isOneOf<std::decay_t<decltype(drawn)>, draw::FillRect, draw::StrokeRect, draw::ClearRect,
                draw::FillPath, draw::StrokePath, draw::DrawImage, draw::DrawText, draw::DrawLinearGradient>;
        },
        command);
}

} // namespace

ScreenPicture::ScreenPicture(double scale)
    : m_scale(scale)
{
}

std::vector<std::shared_ptr<Window>> ScreenPicture::layOutShownWindows()
{
    std::vector<std::shared_ptr<Window>> shown;
    for (auto& window : Application::sharedApplication().windows()) {
        if (window->isHidden())
            continue;
        window->layoutIfNeeded();
        shown.push_back(window);
    }
    return shown;
}

bool ScreenPicture::hasChanges()
{
    layOutShownWindows();
    return !DisplayCycle::shared().dirtyRegion().isEmpty();
}

std::vector<PixelRect> ScreenPicture::update()
{
    auto& cycle = DisplayCycle::shared();
    cycle.stepAnimations(Clock::current().monotonic());
    auto shown = layOutShownWindows();
    bool sameWindows = m_bitmap && shown.size() == m_windows.size()
        && std::equal(shown.begin(), shown.end(), m_windows.begin(),
            [](const auto& window, const auto& before) { return window == before.lock(); });
    if (!sameWindows)
        cycle.markAllDirty();
    m_windows.assign(shown.begin(), shown.end());
    auto region = cycle.takeDirtyRegion();
    m_work = {};
    if (region.isEmpty() && region.moves().empty())
        return {};
    auto screen = Screen::mainScreen().bounds();
    auto pixels = [this](double points) { return static_cast<int>(std::ceil(points * m_scale - 1e-9)); };
    if (!m_bitmap) {
        m_bitmap = std::make_shared<Bitmap>(pixels(screen.width()), pixels(screen.height()), true, m_scale);
        region.addAll();
    }
    std::vector<PixelRect> moved;
    for (const auto& slide : region.moves()) {
        if (slide.offset == Point {})
            continue; // Slid back where it was: only what changed meanwhile is drawn.
        if (auto area = move(slide))
            moved.push_back(*area);
        else
            region.add(slide.area);
    }
    auto rects = region.pixelRects(screen, m_scale);
    if (!rects.empty())
        redraw(rects);
    // What painting itself changed (a view that sets its state while it draws) is drawn next time.
    rects.insert(rects.end(), moved.begin(), moved.end());
    return rects;
}

std::optional<PixelRect> ScreenPicture::move(const DirtyRegion::Move& move)
{
    auto screen = Screen::mainScreen().bounds();
    auto whole = [this](double points, int& pixels) {
        double exact = points * m_scale;
        pixels = static_cast<int>(std::lround(exact));
        return std::abs(exact - pixels) < 1e-6;
    };
    PixelRect area;
    int dx = 0, dy = 0;
    if (!whole(move.area.minX() - screen.minX(), area.x) || !whole(move.area.minY() - screen.minY(), area.y)
        || !whole(move.area.width(), area.width) || !whole(move.area.height(), area.height) || !whole(move.offset.x, dx)
        || !whole(move.offset.y, dy))
        return std::nullopt;
    if (area.x < 0 || area.y < 0 || area.x + area.width > m_bitmap->pixelWidth()
        || area.y + area.height > m_bitmap->pixelHeight())
        return std::nullopt;
    shiftPixels(area, dx, dy);
    return area;
}

void ScreenPicture::shiftPixels(const PixelRect& area, int dx, int dy)
{
    int width = area.width - std::abs(dx), height = area.height - std::abs(dy);
    if (width <= 0 || height <= 0)
        return; // All of it comes into sight, marked to be drawn.
    constexpr int bytesPerPixel = 4;
    std::uint8_t* data = m_bitmap->data();
    int stride = m_bitmap->stride();
    int fromX = area.x + std::max(0, -dx), toX = area.x + std::max(0, dx);
    // Rows are copied in the order that reads each before it is written over.
    for (int i = 0; i < height; ++i) {
        int row = dy > 0 ? height - 1 - i : i;
        int fromY = area.y + std::max(0, -dy) + row, toY = area.y + std::max(0, dy) + row;
        std::memmove(data + std::ptrdiff_t(toY) * stride + toX * bytesPerPixel,
            data + std::ptrdiff_t(fromY) * stride + fromX * bytesPerPixel, size_t(width) * bytesPerPixel);
    }
    m_bitmap->markDirty();
    m_work.movedPixels += long(width) * height;
}

// Clipped to whole pixels, the drawing leaves every pixel outside the rectangles as it was and
// makes every pixel inside them what a picture drawn afresh holds there.
void ScreenPicture::redraw(const std::vector<PixelRect>& rects)
{
    std::vector<Rect> within;
    Path clip;
    for (const auto& rect : rects) {
        Rect points { rect.x / m_scale, rect.y / m_scale, rect.width / m_scale, rect.height / m_scale };
        within.push_back(points);
        clip.append(Path::rect(points));
    }
    ImageContext context(m_bitmap);
    context.clipToPath(clip);
    auto recording = ViewSnapshot::recordScreen(&within);
    recording.replay(context);
    m_work.paintings = size_t(std::count_if(recording.commands().begin(), recording.commands().end(), paints));
    for (const auto& rect : rects)
        m_work.drawnPixels += long(rect.width) * rect.height;
}

} // namespace kit::ui
