/*
 * Turns the end of a touch into clicks on the rectangles in frameAry, testing the first touch of
 * the set and telling the delegate through clickedTag which one was hit.
 */
#include "Common/TouchScrollView.h"

namespace zelmora {

std::shared_ptr<TouchScrollView> TouchScrollView::create(kit::ui::Rect frame)
{
    return std::make_shared<TouchScrollView>(frame);
}

void TouchScrollView::touchesEnded(const kit::ui::TouchSet& touches, const kit::ui::Event*)
{
    if (touches.empty())
        return;
    auto keepAlive = sharedSelf<TouchScrollView>(); // The delegate may take this view off the screen.
    auto location = touches.front()->locationInView(this);
    // Iterates over a copy, so the delegate may change frameAry during a callback.
    auto areas = frameAry;
    for (size_t index = 0; index < areas.size(); ++index) {
        if (!areas[index].contains(location))
            continue;
        // Set before the call, because the delegate reads the index from the view.
        clickedTag = int(index);
        if (auto delegate = m_delegate.lock())
            delegate->touchScrollViewClicked(*this);
    }
}

} // namespace zelmora
