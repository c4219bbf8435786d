/*
 * Creates the delegate and, on a tablet, lays a prompt's view over the window and returns true.
 */
#include "App/ZelmoraAppDelegate.h"

#include "App/AlertPadViewController.h"
#include "App/MainTabs.h"
#include "kit/ui/Window.h"

namespace zelmora {

std::shared_ptr<ZelmoraAppDelegate> ZelmoraAppDelegate::create()
{
    return std::make_shared<ZelmoraAppDelegate>();
}

bool ZelmoraAppDelegate::doAnotherThingAndReturn()
{
    if (!MainTabs::isPad())
        return false;
    // Held in a member because the window is given only the view.
    m_alertPadViewController = AlertPadViewController::create();
    window()->addSubview(m_alertPadViewController->view());
    return true;
}

} // namespace zelmora
