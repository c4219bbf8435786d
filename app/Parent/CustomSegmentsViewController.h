#pragma once

// A container screen with a row of segments on top that swaps child screens below it. The children
// come from segmentedViewControllerContent() once, when the view loads, and become child
// controllers, so they reach the navigation controller and hear the container's appearance calls
// and memory warnings while shown. Swapping runs the outgoing child's disappearance and then the
// incoming child's appearance, without animation; tapping the shown segment runs both for it.

#include "Custom/CustomSegmentedControlDelegate.h"

#include "kit/ui/NavigationController.h"
#include "kit/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace kit::ui {
class Image;
}

namespace zelmora {

class CustomSegmentedControl;

class CustomSegmentsViewController : public kit::ui::ViewController,
                                     public CustomSegmentedControlDelegate,
                                     public kit::ui::NavigationControllerDelegate {
public:
    static constexpr int kSegmentedControlTag = 9000;

    static std::shared_ptr<CustomSegmentsViewController> create();
    CustomSegmentsViewController() = default;

    // The children; subclasses give their own (the base gives two empty screens).
    virtual std::vector<std::shared_ptr<kit::ui::ViewController>> segmentedViewControllerContent();
    static std::shared_ptr<kit::ui::Image> image(const std::shared_ptr<kit::ui::Image>& image, int withCap,
        double capWidth, double buttonWidth);

    void viewDidLoad() override;
    std::shared_ptr<kit::ui::Button> buttonFor(CustomSegmentedControl& control, unsigned index) override;
    void touchUpInsideSegmentIndex(unsigned index) override;
    void willShowViewController(kit::ui::NavigationController&, kit::ui::ViewController& shown, bool animated) override;
    void didShowViewController(kit::ui::NavigationController&, kit::ui::ViewController& shown, bool animated) override;

    const std::shared_ptr<CustomSegmentedControl>& segmentedControl() const { return m_segmentedControl; }
    const std::shared_ptr<kit::ui::ViewController>& activeViewController() const { return m_activeViewController; }
    void setInitIndex(unsigned index) { m_initIndex = index; }

private:
    void takeChildren();
    void layoutSegments();
    void showChild(const std::shared_ptr<kit::ui::ViewController>& child);

    std::shared_ptr<CustomSegmentedControl> m_segmentedControl;
    std::shared_ptr<kit::ui::ViewController> m_activeViewController;
    std::vector<std::shared_ptr<kit::ui::ViewController>> m_segmentedViewControllers;
    std::vector<std::string> m_segmentTitles;
    std::shared_ptr<kit::ui::View> m_contentView;
    unsigned m_initIndex = 0;
};

} // namespace zelmora
