#pragma once

// The alert used when a paid action needs the member's consent: a fixed card whose background
// picture fills its left part, the message on the right and the buttons under it (two share a row,
// any other number stack). Showing, queueing and dismissing are the modal alert component's.

#include "kit/ui/ModalAlertView.h"

#include <memory>
#include <string>

namespace zelmora {

class ZMAlertView : public kit::ui::ModalAlertView {
public:
    static constexpr double kCardWidth = 320;
    static constexpr double kCardHeight = 235;

    static std::shared_ptr<ZMAlertView> create(std::string title = {}, std::string message = {});
    // Without title, in the look of a paid action's question: the card of the member's sex
    // ("alert-male-bg" or "alert-female-bg"), corner radius 10, bold 15 point buttons, bouncing in.
    static std::shared_ptr<ZMAlertView> paidActionAlert(std::string message, bool isMan);
    explicit ZMAlertView(std::string title = {}, std::string message = {});

    double preferredHeight() const override { return kCardHeight; }
    double heightForMessageLabel() const override { return 90; }
    void validateLayout() override;

private:
    void layoutButtons();
};

} // namespace zelmora
