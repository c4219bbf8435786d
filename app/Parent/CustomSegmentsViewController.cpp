/*
 * Fills the screen once, in viewDidLoad: the children are taken first, because the number, width
 * and captions of the segments come from their titles, then the bar and the content area are laid
 * out, and last the initial segment is selected. A tap arrives at touchUpInsideSegmentIndex, which
 * takes out the active child's view and passes the new child to showChild. Titles and children
 * share one index.
 */
#include "Parent/CustomSegmentsViewController.h"

#include "Custom/CustomSegmentedControl.h"
#include "Custom/MySegmentedControl.h"

#include "kit/media/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/Device.h"
#include "kit/ui/ImageView.h"

#include <algorithm>
#include <cmath>

namespace zelmora {

using kit::ui::Button;
using kit::ui::Image;

std::shared_ptr<CustomSegmentsViewController> CustomSegmentsViewController::create()
{
    return std::make_shared<CustomSegmentsViewController>();
}

std::vector<std::shared_ptr<kit::ui::ViewController>> CustomSegmentsViewController::segmentedViewControllerContent()
{
    return { kit::ui::ViewController::create(), kit::ui::ViewController::create() };
}

std::shared_ptr<Image> CustomSegmentsViewController::image(const std::shared_ptr<Image>& image, int withCap,
    double capWidth, double buttonWidth)
{
    return MySegmentedControl::image(image, withCap, capWidth, buttonWidth);
}

void CustomSegmentsViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    takeChildren();
    layoutSegments();
    // An index past the last child falls back to the first segment: 5 with three children becomes
    // 0.
    if (m_initIndex >= m_segmentedViewControllers.size())
        m_initIndex = 0;
    m_segmentedControl->setSelectedSegmentIndex(int(m_initIndex));
}

void CustomSegmentsViewController::takeChildren()
{
    m_segmentedViewControllers = segmentedViewControllerContent();
    m_segmentTitles.clear();
    for (auto& child : m_segmentedViewControllers) {
        m_segmentTitles.push_back(child->title());
        addChildViewController(child);
    }
}

void CustomSegmentsViewController::layoutSegments()
{
    auto root = view();
    double width = root->bounds().width();
    bool tablet = kit::ui::Device::currentDevice().userInterfaceIdiom() == kit::ui::UserInterfaceIdiom::Pad;
    double margin = tablet ? 25 : 5;
    double count = double(std::max<size_t>(m_segmentTitles.size(), 1));
    // Leaves one point between neighbouring segments. With width 320, margin 5 and three segments,
    // (320 - 10 - 3 + 1) / 3 is 102.67, floored to 102, and the bar becomes 3 * 103 - 1 = 308
    // wide.
    double segmentWidth = std::floor((width - 2 * margin - count + 1) / count);
    m_segmentedControl = CustomSegmentedControl::create(unsigned(m_segmentTitles.size()), { segmentWidth, 30 },
        Image::imageNamed("gray-divider"), kSegmentedControlTag, weakSelf<CustomSegmentsViewController>());
    m_segmentedControl->setFrame({ margin, 5, count * (segmentWidth + 1) - 1, 30 });

    m_contentView = kit::ui::View::create({ 0, 40, width, root->bounds().height() - 40 });
    m_contentView->setAutoresizingMask(
        kit::ui::AutoresizingMask::FlexibleWidth | kit::ui::AutoresizingMask::FlexibleHeight);
    // The order of adding sets the stacking: the background is 45 high while the content starts at
    // 40, so it covers the content's top five points, and the bar lies above both.
    root->addSubview(m_contentView);
    auto background = kit::ui::ImageView::create({ 0, 0, width, 45 });
    background->setImage(Image::imageNamed("segment_bk.png"));
    root->addSubview(background);
    root->addSubview(m_segmentedControl);
}

std::shared_ptr<Button> CustomSegmentsViewController::buttonFor(CustomSegmentedControl& control, unsigned index)
{
    size_t count = std::max<size_t>(m_segmentTitles.size(), 1);
    // Reverses the bar's width sum: 308 with three segments gives 306 / 3 = 102 again. The control
    // passed in is measured, since m_segmentedControl is not yet assigned while its create() runs.
    double width = (control.bounds().width() - double(count) + 1) / double(count);
    auto title = index < m_segmentTitles.size() ? m_segmentTitles[index] : std::string();
    auto button = MySegmentedControl::barButton({ 0, 0, width, control.bounds().height() },
        MySegmentedControl::capLocationOf(index, count), title, 0);
    button->setSelected(index == 0);
    return button;
}

void CustomSegmentsViewController::touchUpInsideSegmentIndex(unsigned index)
{
    if (index >= m_segmentedViewControllers.size())
        return;
    if (auto active = m_activeViewController) {
        active->beginAppearanceTransition(false, false);
        active->view()->removeFromSuperview();
        active->endAppearanceTransition();
    }
    showChild(m_segmentedViewControllers[index]);
}

void CustomSegmentsViewController::showChild(const std::shared_ptr<kit::ui::ViewController>& child)
{
    m_activeViewController = child;
    child->beginAppearanceTransition(true, false);
    // Set at each showing, so a child that was out of view while the content area changed size
    // fits again.
    child->view()->setFrame(m_contentView->bounds());
    m_contentView->addSubview(child->view());
    child->endAppearanceTransition();
}

void CustomSegmentsViewController::willShowViewController(kit::ui::NavigationController&,
    kit::ui::ViewController& shown, bool animated)
{
    // Opens the transition that didShowViewController ends, so the two calls must come as a pair
    // for the same screen.
    shown.beginAppearanceTransition(true, animated);
}

void CustomSegmentsViewController::didShowViewController(kit::ui::NavigationController&,
    kit::ui::ViewController& shown, bool)
{
    shown.endAppearanceTransition();
}

} // namespace zelmora
