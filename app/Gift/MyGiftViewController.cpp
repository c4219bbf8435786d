/*
 * Builds a two-segment control over a content area and swaps the views of two child lists in that
 * area. Both lists are created in viewDidLoad and held for the screen's life, so switching only
 * moves their views. mySegmentedValueChanged is where the swap happens, and it passes the
 * appearance calls to the lists by hand. The starting index is read once in viewDidLoad, so
 * setGotoIndex has to come before the view loads.
 */
#include "Gift/MyGiftViewController.h"

#include "Custom/MySegmentedControl.h"
#include "Gift/PersonGiftListViewController.h"

#include "kit/foundation/Localized.h"
#include "kit/media/Image.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/NavigationItem.h"

#include <cmath>

namespace zelmora {

std::shared_ptr<MyGiftViewController> MyGiftViewController::create()
{
    return std::make_shared<MyGiftViewController>(Private {});
}

MyGiftViewController::MyGiftViewController(Private)
{
    setTitle(kit::localized("more_gift"));
}

void MyGiftViewController::viewDidLoad()
{
    ATViewController::viewDidLoad();
    view()->setBackgroundColor(kit::ui::Color::whiteColor());
    navigationItem()->setRightBarButtonItem(kit::ui::BarButtonItem::create(kit::localized("more_giftAcocount"),
        kit::ui::BarButtonItemStyle::Plain, [weak = weakSelf<MyGiftViewController>()](kit::ui::BarButtonItem&) {
            if (auto self = weak.lock())
                self->goToGiftAccount();
        }));
    layOutBelowTheBars();
    auto bounds = view()->bounds();
    const int segments = 2;
    // Whole-point segments, with 5 points at each side and 1 between them: at width 320,
    // floor((320 - 10 - 1) / 2) = 154, so the control is 154 * 2 + 1 = 309 wide.
    double segment = std::floor((bounds.width() - 10 - (segments - 1)) / segments);
    auto segmentedControl = MySegmentedControl::create({ 5, 15, segment * segments + (segments - 1), 30 },
        { kit::localized("more_gift_receive"), kit::localized("more_gift_send") }, 0);
    segmentedControl->setDelegate(
        std::static_pointer_cast<MySegmentedControlDelegate>(sharedSelf<MyGiftViewController>()));
    view()->addSubview(segmentedControl);
    m_contentView = kit::ui::View::create({ 0, kContentTop, bounds.width(), bounds.height() - kContentTop });
    m_contentView->setBackgroundColor(
        kit::ui::Color::colorWithPatternImage(kit::ui::Image::imageNamed("home_background")));
    m_contentView->setAutoresizingMask(
        kit::ui::AutoresizingMask::FlexibleWidth | kit::ui::AutoresizingMask::FlexibleHeight);
    view()->addSubview(m_contentView);
    m_activeViewController.reset();
    // The lists get a weak pointer because this screen owns them; strong ones would keep both
    // sides alive.
    auto self = weakSelf<MyGiftViewController>();
    m_segmentedViewControllers = { PersonGiftListViewController::create(true, self),
        PersonGiftListViewController::create(false, self) };
    // Comes last, since a segment change needs the content view and both lists in place.
    segmentedControl->setSelectedSegmentIndex(int(m_gotoIndex));
}

void MyGiftViewController::mySegmentedValueChanged(int index)
{
    if (index < 0 || index > 1)
        return;
    // The outgoing list is told before and after its view leaves, then the incoming one likewise.
    // On the first selection there is no list to take out.
    if (m_activeViewController) {
        m_activeViewController->viewWillDisappear(false);
        m_activeViewController->view()->removeFromSuperview();
        m_activeViewController->viewDidDisappear(false);
    }
    m_activeViewController = m_segmentedViewControllers[size_t(index)];
    m_activeViewController->viewWillAppear(false);
    // Fitted on each switch, as the content area may have been resized while the list was out of
    // it.
    m_activeViewController->view()->setFrame(m_contentView->bounds());
    m_contentView->addSubview(m_activeViewController->view());
    m_activeViewController->viewDidAppear(false);
}

void MyGiftViewController::goToGiftAccount()
{
    ScreenRequest request("GiftAccountViewController");
    request.memberId = 0;
    pushRegisteredScreen(std::move(request));
}

} // namespace zelmora
