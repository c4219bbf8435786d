#pragma once

// The rounded card of an alert or action sheet. Hairlines part its buttons from the message above
// them and from each other, over the whole width of the card (or the height of a row shared by
// two buttons), as the platform's alerts draw them.

#include "kit/ui/View.h"

namespace kit::ui {

class PopupCardView : public View {
public:
    static std::shared_ptr<PopupCardView> create();

    void draw(DrawingContext& context) override;
};

} // namespace kit::ui
