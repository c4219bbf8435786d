#include "kit/ui/DisplayCycle.h"

#include "kit/foundation/RunLoop.h"
#include "kit/ui/View.h"

#include <algorithm>

namespace kit::ui {

DisplayCycle& DisplayCycle::shared()
{
    static DisplayCycle cycle;
    return cycle;
}

void DisplayCycle::schedule(const std::shared_ptr<View>& view)
{
    bool first = m_pending.empty();
    m_pending.push_back(view);
    if (first)
        RunLoop::main().post([] { DisplayCycle::shared().runPass(); });
}

void DisplayCycle::runPass()
{
    std::vector<std::shared_ptr<View>> roots;
    auto pending = std::move(m_pending);
    m_pending.clear();
    for (auto& weak : pending) {
        auto view = weak.lock();
        if (!view)
            continue;
        while (auto parent = view->superview())
            view = parent;
        if (std::find(roots.begin(), roots.end(), view) == roots.end())
            roots.push_back(view);
    }
    for (auto& root : roots)
        root->layoutIfNeeded();
}

void DisplayCycle::reset()
{
    m_pending.clear();
    m_screenChanged = true;
}

} // namespace kit::ui
