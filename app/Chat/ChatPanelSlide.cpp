/*
 * Moves a panel by animating only its y; x, width and height stay as they were when the slide
 * began.
 */
#include "Chat/ChatPanelSlide.h"

#include "kit/ui/View.h"

namespace zelmora {

void slideChatPanel(const std::shared_ptr<kit::ui::View>& panel, const std::weak_ptr<kit::ui::View>& showView, bool shown)
{
    auto view = showView.lock();
    if (!view)
        return;
    auto frame = panel->frame();
    // In a view 480 high, a panel 216 high goes to 264 when shown and to 480 when hidden.
    double y = view->frame().height() - (shown ? frame.height() : 0);
    kit::ui::View::animateWithDuration(0.3, [weak = std::weak_ptr(panel), frame, y] {
        if (auto moving = weak.lock())
            moving->setFrame({ frame.x(), y, frame.width(), frame.height() });
    });
}

} // namespace zelmora
