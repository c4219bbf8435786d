#pragma once

// A container on the platform's segmented control, shown as the navigation item's title view:
// choosing a segment swaps the child shown and names the back button after the segment. The
// children are child controllers, so they hear the container's appearance calls while shown.

#include "kit/ui/NavigationController.h"
#include "kit/ui/ViewController.h"

#include <memory>
#include <vector>

namespace kit::ui {
class SegmentedControl;
}

namespace zelmora {

class SegmentManagingViewController : public kit::ui::ViewController, public kit::ui::NavigationControllerDelegate {
public:
    static std::shared_ptr<SegmentManagingViewController> create();
    SegmentManagingViewController() = default;

    // The children; subclasses give their own (the base gives two empty screens).
    virtual std::vector<std::shared_ptr<kit::ui::ViewController>> segmentedViewControllerContent();

    void viewDidLoad() override;
    void viewDidUnload() override;
    void layoutSegmentedControl();
    void didChangeSegmentControl(kit::ui::SegmentedControl& control);
    void willShowViewController(kit::ui::NavigationController&, kit::ui::ViewController& shown, bool animated) override;
    void didShowViewController(kit::ui::NavigationController&, kit::ui::ViewController& shown, bool animated) override;

private:
    void swapTo(const std::shared_ptr<kit::ui::ViewController>& child);

    std::shared_ptr<kit::ui::SegmentedControl> m_segmentedControl;
    std::shared_ptr<kit::ui::ViewController> m_activeViewController;
    std::vector<std::shared_ptr<kit::ui::ViewController>> m_segmentedViewControllers;
};

} // namespace zelmora
