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

namespace kit::ui {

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
    if (region.isEmpty())
        return {};
    auto screen = Screen::mainScreen().bounds();
    auto pixels = [this](double points) { return static_cast<int>(std::ceil(points * m_scale - 1e-9)); };
    if (!m_bitmap) {
        m_bitmap = std::make_shared<Bitmap>(pixels(screen.width()), pixels(screen.height()), true, m_scale);
        region.addAll();
    }
    auto rects = region.pixelRects(screen, m_scale);
    redraw(rects);
    // What painting itself changed (a view that sets its state while it draws) is drawn next time.
    return rects;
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
    ViewSnapshot::recordScreen(&within).replay(context);
}

} // namespace kit::ui
