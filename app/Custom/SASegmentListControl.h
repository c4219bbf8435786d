#pragma once

// A vertical list of segment buttons on a stretched background; a tap selects its button and tells
// the delegate its index.

#include "Custom/SASegmentListControlDelegate.h"

#include "kit/ui/View.h"

#include <memory>
#include <string>
#include <vector>

namespace kit::ui {
class Button;
}

namespace zelmora {

class SASegmentListControl : public kit::ui::View {
    struct Private {
        explicit Private() = default;
    };

public:
    static std::shared_ptr<SASegmentListControl> create(kit::ui::Rect frame, const std::vector<std::string>& items,
        std::weak_ptr<SASegmentListControlDelegate> delegate);
    SASegmentListControl(Private, kit::ui::Rect frame);

    void setDelegate(std::weak_ptr<SASegmentListControlDelegate> delegate) { m_delegate = std::move(delegate); }

    std::shared_ptr<kit::ui::Button> makeButtonWithFrame(kit::ui::Rect frame, const std::string& title);
    void touchUpInsideAction(kit::ui::Button& button);
    void otherTouchesAction(kit::ui::Button& button);
    // Shows the button selected without telling the delegate; an index out of range does nothing.
    void setButtonSeleted(unsigned index);
    void dimAllButtonsExcept(const kit::ui::Button& selected);

private:
    void addItems(const std::vector<std::string>& items);

    std::weak_ptr<SASegmentListControlDelegate> m_delegate;
    std::vector<std::shared_ptr<kit::ui::Button>> m_buttons;
};

} // namespace zelmora
