/*
 * Builds a light rounded card and, at each draw, derives its separator lines from the current
 * frames of its visible direct Button subviews.
 */
#include "kit/ui/PopupCardView.h"

#include "kit/ui/Button.h"
#include "kit/ui/DrawingContext.h"
#include "kit/ui/Layer.h"
#include "kit/ui/Screen.h"

namespace kit::ui {

std::shared_ptr<PopupCardView> PopupCardView::create()
{
    auto card = std::make_shared<PopupCardView>();
    card->setBackgroundColor(Color::white(0.97));
    card->layer().setCornerRadius(7);
    return card;
}

void PopupCardView::draw(DrawingContext& context)
{
    // One physical pixel: 0.5 points at scale 2.
    double hairline = 1 / Screen::mainScreen().scale();
    context.setFillColor(Color::white(0.8));
    for (const auto& subview : subviews()) {
        if (!dynamic_cast<Button*>(subview.get()) || subview->isHidden())
            continue;
        Rect frame = subview->frame();
        context.fillRect({ 0, frame.minY(), bounds().width(), hairline });
        // Of two buttons at x 0 and 135, only the second gets a vertical line.
        if (frame.minX() > 0)
            context.fillRect({ frame.minX(), frame.minY(), hairline, frame.height() });
    }
}

} // namespace kit::ui
