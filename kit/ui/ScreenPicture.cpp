#include "kit/ui/ScreenPicture.h"

#include "kit/foundation/Clock.h"
#include "kit/media/Bitmap.h"
#include "kit/media/ImageContext.h"
#include "kit/ui/Application.h"
#include "kit/ui/DisplayCycle.h"
#include "kit/ui/DrawingContext.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ViewPainter.h"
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
        if (auto area = move(slide)) {
            moved.push_back(*area);
            markSideColumns(region, slide);
        } else {
            region.add(slide.area);
        }
    }
    auto rects = region.pixelRects(screen, m_scale);
    if (!rects.empty())
        rects = redraw(std::move(rects));
    // What painting itself changed (a view that sets its state while it draws) is drawn next time.
    rects.insert(rects.end(), moved.begin(), moved.end());
    return rects;
}

// A shape the screen's edge or a clip cuts at the area's left or right side is rasterized a shade
// differently for each place of the cut, so its moved pixels cannot stand: a column of pixels at
// each side is drawn again, widened over the shapes it cuts (widenOverShapes). Cuts between rows
// keep the samples.
void ScreenPicture::markSideColumns(DirtyRegion& region, const DirtyRegion::Move& slide) const
{
    if (slide.offset.x == 0)
        return;
    double column = 1 / m_scale;
    region.add({ slide.area.minX(), slide.area.minY(), column, slide.area.height() });
    region.add({ slide.area.maxX() - column, slide.area.minY(), column, slide.area.height() });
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
    // Rows are copied in the order that reads each before it is written over. Only a row moved
    // sideways overlaps itself; another row is copied whole (the sanitizer build's memmove goes a
    // byte at a time).
    for (int i = 0; i < height; ++i) {
        int row = dy > 0 ? height - 1 - i : i;
        int fromY = area.y + std::max(0, -dy) + row, toY = area.y + std::max(0, dy) + row;
        auto* to = data + std::ptrdiff_t(toY) * stride + toX * bytesPerPixel;
        const auto* from = data + std::ptrdiff_t(fromY) * stride + fromX * bytesPerPixel;
        if (dy == 0)
            std::memmove(to, from, size_t(width) * bytesPerPixel);
        else
            std::memcpy(to, from, size_t(width) * bytesPerPixel);
    }
    m_bitmap->markDirty();
    m_work.movedPixels += long(width) * height;
}

// Clipped to whole pixels, the drawing leaves every pixel outside the rectangles as it was and
// makes every pixel inside them what a picture drawn afresh holds there.
std::vector<PixelRect> ScreenPicture::redraw(std::vector<PixelRect> rects)
{
    auto within = inPoints(rects);
    auto& recording = m_recording;
    ViewPainter::recordScreen(recording, &within);
    while (widenOverShapes(rects, recording)) {
        within = inPoints(rects);
        ViewPainter::recordScreen(recording, &within);
    }
    Path clip;
    for (const auto& points : within)
        clip.append(Path::rect(points));
    ImageContext context(m_bitmap);
    context.clipToPath(clip);
    recording.replay(context);
    m_work.paintings = size_t(std::count_if(recording.commands().begin(), recording.commands().end(), paints));
    for (const auto& rect : rects)
        m_work.drawnPixels += long(rect.width) * rect.height;
    recording.restart({}); // Holds no picture the screen let go of until the next frame.
    return rects;
}

std::vector<Rect> ScreenPicture::inPoints(const std::vector<PixelRect>& rects) const
{
    std::vector<Rect> points;
    for (const auto& rect : rects)
        points.push_back({ rect.x / m_scale, rect.y / m_scale, rect.width / m_scale, rect.height / m_scale });
    return points;
}

bool ScreenPicture::widenOverShapes(std::vector<PixelRect>& rects, const DrawingContext& recording) const
{
    auto contains = [](const PixelRect& outer, const PixelRect& inner) {
        return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width
            && inner.y + inner.height <= outer.y + outer.height;
    };
    auto shapes = shapedAreas(recording);
    bool widened = false;
    // The rows where a rectangle cuts a shape are drawn across the whole shape.
    for (size_t i = 0; i < rects.size(); ++i) {
        for (const auto& shape : shapes) {
            const PixelRect rect = rects[i];
            int left = std::max(0, static_cast<int>(std::floor(shape.minX() * m_scale)));
            int right = std::min(m_bitmap->pixelWidth(), static_cast<int>(std::ceil(shape.maxX() * m_scale)));
            int top = std::max(rect.y, static_cast<int>(std::floor(shape.minY() * m_scale)));
            int bottom = std::min(rect.y + rect.height, static_cast<int>(std::ceil(shape.maxY() * m_scale)));
            bool meets = top < bottom && left < rect.x + rect.width && right > rect.x;
            if (!meets || (left >= rect.x && right <= rect.x + rect.width))
                continue;
            PixelRect band { left, top, right - left, bottom - top };
            if (std::none_of(rects.begin(), rects.end(),
                    [&](const PixelRect& drawn) { return contains(drawn, band); })) {
                rects.push_back(band);
                widened = true;
            }
        }
    }
    return widened;
}

std::vector<Rect> ScreenPicture::shapedAreas(const DrawingContext& recording)
{
    std::vector<Rect> areas;
    std::vector<AffineTransform> saved;
    AffineTransform toScreen;
    for (const auto& command : recording.commands()) {
        std::visit(
            [&](const auto& drawn) {
                using Command = std::decay_t<decltype(drawn)>;
                if constexpr (std::is_same_v<Command, draw::SaveState>) {
                    saved.push_back(toScreen);
                } else if constexpr (std::is_same_v<Command, draw::RestoreState>) {
                    if (!saved.empty()) {
                        toScreen = saved.back();
                        saved.pop_back();
                    }
                } else if constexpr (std::is_same_v<Command, draw::Translate>) {
                    toScreen = toScreen.translate(drawn.tx, drawn.ty);
                } else if constexpr (std::is_same_v<Command, draw::Scale>) {
                    toScreen = toScreen.scale(drawn.sx, drawn.sy);
                } else if constexpr (std::is_same_v<Command, draw::Concat>) {
                    toScreen = drawn.transform.concat(toScreen);
                } else if constexpr (isOneOf<Command, draw::FillPath, draw::ClipToPath>) {
                    areas.push_back(toScreen.applyToRect(drawn.path.bounds()));
                } else if constexpr (std::is_same_v<Command, draw::StrokePath>) {
                    // Miter joins reach past the line's half width: 10 widths at most.
                    double reach = 5 * drawn.lineWidth;
                    areas.push_back(toScreen.applyToRect(drawn.path.bounds().insetBy(-reach, -reach)));
                } else if constexpr (isOneOf<Command, draw::FillRect, draw::StrokeRect, draw::ClearRect,
                                         draw::DrawImage, draw::DrawText>) {
                    if (toScreen.b != 0 || toScreen.c != 0) // Turned: its edges slant.
                        areas.push_back(toScreen.applyToRect(drawn.rect).insetBy(-1, -1));
                }
            },
            command);
    }
    return areas;
}

} // namespace kit::ui
