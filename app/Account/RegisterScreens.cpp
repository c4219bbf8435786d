/*
 * Answers the device and system version questions the registration screens lay out by, and opens
 * the disclaimer; it keeps no state.
 */
#include "Account/RegisterScreens.h"

#include "Account/DisclaimerViewController.h"

#include "kit/ui/Device.h"
#include "kit/ui/NavigationController.h"

namespace zelmora {

bool RegisterScreens::isIPhoneDevice()
{
    return kit::ui::Device::currentDevice().userInterfaceIdiom() != kit::ui::UserInterfaceIdiom::Pad;
}

bool RegisterScreens::isVersion7OrLater()
{
    // Strictly greater: version 6.1 itself still counts as older than 7, so layOutBelowBars leaves
    // its edges alone.
    return kit::ui::foundationVersionNumber() > kit::ui::FoundationVersionNumber6_1;
}

void RegisterScreens::layOutBelowBars(kit::ui::ViewController& screen)
{
    if (isVersion7OrLater())
        screen.setEdgesForExtendedLayout(kit::ui::RectEdge::None);
}

void RegisterScreens::pushDisclaimer(kit::ui::ViewController& screen)
{
    if (auto navigation = screen.navigationController())
        navigation->pushViewController(DisclaimerViewController::create(), true);
}

} // namespace zelmora
