/*
 * Shows a content controller's view in a box added to a window, above a window-sized shield whose
 * tap recognizer catches taps beside the box. Both ways of presenting lead to show, which first
 * takes down a box already up, so shield and box are created and cleared as a pair. Only
 * tapOutside involves the delegate; a dismissal from code goes straight to dismissPopoverAnimated.
 */
#include "kit/ui/PopoverController.h"

#include "kit/ui/Application.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/TapGestureRecognizer.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

#include <algorithm>

namespace kit::ui {

std::shared_ptr<PopoverController> PopoverController::create(std::shared_ptr<ViewController> contentViewController)
{
    return std::make_shared<PopoverController>(std::move(contentViewController));
}

PopoverController::PopoverController(std::shared_ptr<ViewController> contentViewController)
    : m_content(std::move(contentViewController))
{
}

// The window holds the shield and box too, so releasing the members alone would leave them on
// screen.
PopoverController::~PopoverController()
{
    if (m_shield)
        m_shield->removeFromSuperview();
    if (m_box)
        m_box->removeFromSuperview();
}

void PopoverController::presentPopoverFromRect(Rect rect, const std::shared_ptr<View>& inView, PopoverArrowDirection, bool)
{
    if (!inView || !m_content)
        return;
    auto window = inView->window();
    if (!window)
        return;
    show(inView->convertRectToView(rect, window.get()), window);
}

void PopoverController::presentPopoverFromBarButtonItem(const std::shared_ptr<BarButtonItem>& item, PopoverArrowDirection directions,
    bool animated)
{
    auto window = Application::sharedApplication().keyWindow();
    if (!item || !window)
        return;
    auto view = item->customView();
    // Without a custom view in a window, the anchor is a strip at the top centre, 44 points high,
    // so a box that fits below it opens at y 44.
    Rect anchor = view && view->window() ? view->convertRectToView(view->bounds(), window.get()) : Rect { window->bounds().midX(), 0, 1, 44 };
    presentPopoverFromRect(anchor, window, directions, animated);
}

void PopoverController::show(Rect anchor, const std::shared_ptr<View>& window)
{
    dismissPopoverAnimated(false);
    m_shield = View::create(window->bounds());
    // The callback is reachable from this object through the shield, so a strong capture would
    // form a cycle and keep the controller alive.
    m_shield->addGestureRecognizer(TapGestureRecognizer::create([weak = weakSelf<PopoverController>()](GestureRecognizer&) {
        if (auto self = weak.lock())
            self->tapOutside();
    }));
    window->addSubview(m_shield);
    Rect bounds = window->bounds();
    // Centred on the anchor, then kept inside the window: 320 wide in a 768 window, an anchor
    // centred at 700 gives 540, pinned to 448. The inner max keeps the upper limit from dropping
    // below 0, which std::clamp forbids.
    double x = std::clamp(anchor.midX() - m_contentSize.width / 2, 0.0, std::max(0.0, bounds.width() - m_contentSize.width));
    double y = anchor.maxY() + m_contentSize.height <= bounds.height() ? anchor.maxY() : std::max(0.0, anchor.minY() - m_contentSize.height);
    m_box = View::create({ x, y, m_contentSize.width, m_contentSize.height });
    window->addSubview(m_box);
    auto content = m_content->view();
    content->setFrame(m_box->bounds());
    m_box->addSubview(content);
    m_content->beginAppearanceTransition(true, false);
    m_content->endAppearanceTransition();
}

void PopoverController::dismissPopoverAnimated(bool)
{
    if (!m_box)
        return;
    // Appearance callbacks may release the last outside reference, so the controller holds itself
    // until the end.
    auto keepAlive = sharedSelf<PopoverController>();
    m_content->beginAppearanceTransition(false, false);
    m_shield->removeFromSuperview();
    m_box->removeFromSuperview();
    m_shield.reset();
    m_box.reset();
    m_content->endAppearanceTransition();
}

void PopoverController::tapOutside()
{
    auto keepAlive = sharedSelf<PopoverController>();
    auto delegate = m_delegate.lock();
    if (delegate && !delegate->popoverControllerShouldDismissPopover(*this))
        return;
    dismissPopoverAnimated(true);
    // Locked afresh, because the delegate may have been replaced or destroyed during the
    // dismissal.
    if (auto current = m_delegate.lock())
        current->popoverControllerDidDismissPopover(*this);
}

} // namespace kit::ui
