/*
 * Shows one of several child screens at a time, picked with a segmented control in the navigation
 * bar. viewDidLoad() gets the children from segmentedViewControllerContent(), builds one segment
 * for each from its title, and shows the first. Each later change of segment goes through
 * didChangeSegmentControl() to swapTo(), which exchanges the views. A segment's index is also its
 * child's index, so the list must not be reordered once the control is built.
 */
#include "Parent/SegmentManagingViewController.h"

#include "kit/ui/BarButtonItem.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/SegmentedControl.h"

namespace zelmora {

std::shared_ptr<SegmentManagingViewController> SegmentManagingViewController::create()
{
    return std::make_shared<SegmentManagingViewController>();
}

// Two blank children with fixed frames stand in by default; a subclass supplies its own list. The
// frames matter, because swapTo() adds a child's view without placing it.
std::vector<std::shared_ptr<kit::ui::ViewController>> SegmentManagingViewController::segmentedViewControllerContent()
{
    std::vector<std::shared_ptr<kit::ui::ViewController>> children { kit::ui::ViewController::create(),
        kit::ui::ViewController::create() };
    for (auto& child : children)
        child->view()->setFrame({ 0, 100, 320, 400 });
    return children;
}

void SegmentManagingViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    m_segmentedViewControllers = segmentedViewControllerContent();
    // The children must be in place before layoutSegmentedControl(), which reads their titles
    // once; a title changed later does not reach its segment.
    for (auto& child : m_segmentedViewControllers)
        addChildViewController(child);
    layoutSegmentedControl();
    // Segment 0 was selected before the control had a target, so the handler is called by hand to
    // show the first child.
    didChangeSegmentControl(*m_segmentedControl);
}

void SegmentManagingViewController::layoutSegmentedControl()
{
    std::vector<std::string> titles;
    for (auto& child : m_segmentedViewControllers)
        titles.push_back(child->title());
    m_segmentedControl = kit::ui::SegmentedControl::create(std::move(titles));
    m_segmentedControl->setSelectedSegmentIndex(0);
    m_segmentedControl->setSegmentedControlStyle(kit::ui::SegmentedControlStyle::Bar);
    m_segmentedControl->setTintColor(kit::ui::Color::rgb(0.7, 0.171, 0.1));
    m_segmentedControl->addTarget(kit::ui::ControlEvent::ValueChanged,
        [weak = weakSelf<SegmentManagingViewController>()](kit::ui::Control& sender) {
            if (auto self = weak.lock())
                self->didChangeSegmentControl(static_cast<kit::ui::SegmentedControl&>(sender));
        });
    navigationItem()->setTitleView(m_segmentedControl);
}

void SegmentManagingViewController::didChangeSegmentControl(kit::ui::SegmentedControl& control)
{
    int index = control.selectedSegmentIndex();
    // Covers a control with no selection, whose index is negative, and an empty list of children:
    // index 0 is not below size 0, so nothing is shown.
    if (index < 0 || size_t(index) >= m_segmentedViewControllers.size())
        return;
    swapTo(m_segmentedViewControllers[size_t(index)]);
    // A screen pushed from here gets a back button with the segment's title. The empty action
    // leaves the going back to the navigation controller.
    auto back = kit::ui::BarButtonItem::create(control.titleForSegmentAtIndex(index),
        kit::ui::BarButtonItemStyle::Plain, kit::ui::BarButtonItem::Action {});
    navigationItem()->setBackBarButtonItem(std::move(back));
}

void SegmentManagingViewController::swapTo(const std::shared_ptr<kit::ui::ViewController>& child)
{
    // The begin and end calls must stay paired around each view change, so the old child finishes
    // disappearing before the new one starts to appear. Choosing the active child again takes it
    // off and puts it back.
    if (auto active = m_activeViewController) {
        active->beginAppearanceTransition(false, false);
        active->view()->removeFromSuperview();
        active->endAppearanceTransition();
    }
    m_activeViewController = child;
    child->beginAppearanceTransition(true, false);
    view()->addSubview(child->view()); // Where the child's own frame puts it.
    child->endAppearanceTransition();
}

void SegmentManagingViewController::viewDidUnload()
{
    ViewController::viewDidUnload();
    m_segmentedControl.reset();
    for (auto& child : m_segmentedViewControllers)
        child->removeFromParentViewController();
    m_segmentedViewControllers.clear();
    // Without this reset, the first swapTo() after the view is loaded again would send
    // disappearance calls to a child from the discarded list.
    m_activeViewController.reset();
}

void SegmentManagingViewController::willShowViewController(kit::ui::NavigationController&,
    kit::ui::ViewController& shown, bool animated)
{
    // Opens an appearance transition that didShowViewController() closes, so a subclass overriding
    // one of the two must keep the pair balanced.
    shown.beginAppearanceTransition(true, animated);
}

void SegmentManagingViewController::didShowViewController(kit::ui::NavigationController&,
    kit::ui::ViewController& shown, bool)
{
    shown.endAppearanceTransition();
}

} // namespace zelmora
