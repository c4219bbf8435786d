#include "kit/ui/ScreenPicture.h"

#include "kit/foundation/Clock.h"
#include "kit/media/Image.h"
#include "kit/ui/Application.h"
#include "kit/ui/DisplayCycle.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ViewSnapshot.h"
#include "kit/ui/Window.h"

#include <algorithm>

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
    DisplayCycle::shared().stepAnimations(Clock::current().monotonic());
    auto shown = layOutShownWindows();
    auto& cycle = DisplayCycle::shared();
    bool sameWindows = m_image && shown.size() == m_windows.size()
        && std::equal(shown.begin(), shown.end(), m_windows.begin(),
            [](const auto& window, const auto& before) { return window == before.lock(); });
    if (!sameWindows)
        cycle.markAllDirty();
    m_windows.assign(shown.begin(), shown.end());
    auto region = cycle.takeDirtyRegion();
    if (region.isEmpty())
        return {};
    m_image = ViewSnapshot::ofScreen(m_scale);
    // What painting itself changed (a view that sets its state while it draws) is in this picture.
    auto duringPainting = cycle.takeDirtyRegion();
    if (duringPainting.isAll())
        region.addAll();
    for (const auto& rect : duringPainting.rects())
        region.add(rect);
    return region.pixelRects(Screen::mainScreen().bounds(), m_scale);
}

} // namespace kit::ui
