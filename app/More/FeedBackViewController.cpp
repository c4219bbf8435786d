/*
 * Configures the base web page for feedback through its title, page name, back-link flag and ad
 * tag. On each appearance from version 7 on, it also asks the application services, when present,
 * for navigation bar style 1.
 */
#include "More/FeedBackViewController.h"

#include "Handoff/AppDelegateServices.h"
#include "More/MoreCellStyle.h"

#include "kit/foundation/Localized.h"

namespace zelmora {

std::shared_ptr<FeedBackViewController> FeedBackViewController::create()
{
    return std::make_shared<FeedBackViewController>();
}

FeedBackViewController::FeedBackViewController()
{
    setTitle(kit::localized("more_feedback"));
    setFileModal("feedback");
    setIsNoback(true);
    setAdTag(kAdTag);
}

void FeedBackViewController::viewWillAppear(bool animated)
{
    ServiceBaseViewController::viewWillAppear(animated);
    if (!MoreCellStyle::isVersion7OrLater())
        return;
    if (auto services = AppDelegateServices::current())
        services->setNavigationBarStyle(1);
}

} // namespace zelmora
