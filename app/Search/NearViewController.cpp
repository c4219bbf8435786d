/*
 * Reads the member's position text once, when the view loads, and puts that same text in every
 * page request it queues. viewDidLoad ends either in doSearch or in one of two alerts. The alert's
 * tag carries the reason across to clickedButtonAtIndex, which reads it back to choose what
 * happens before the screen is popped.
 */
#include "Search/NearViewController.h"

#include "Connect/HttpAsyncActionQueue.h"
#include "Connect/THttpAsyncAction.h"
#include "Handoff/AppDelegateServices.h"
#include "Search/SearchRequests.h"

#include "kit/foundation/Localized.h"
#include "kit/services/LocationManager.h"
#include "kit/ui/Device.h"
#include "kit/ui/NavigationController.h"

namespace zelmora {

std::shared_ptr<NearViewController> NearViewController::create()
{
    return std::make_shared<NearViewController>();
}

NearViewController::NearViewController()
{
    setTitle(kit::localized("square_near_person"));
    setAdTag(kNearAdTag);
}

void NearViewController::viewDidLoad()
{
    SearchViewController::viewDidLoad();
    if (kit::ui::isVersion7OrLater())
        setEdgesForExtendedLayout(kit::ui::RectEdge::Top | kit::ui::RectEdge::Left | kit::ui::RectEdge::Right);
    bool servicesOn = kit::services::LocationManager::locationServicesEnabled();
    // With services off the text stays empty, so the one test below covers both having no position
    // and not being allowed to look for one.
    if (servicesOn)
        m_searchLoc = SearchRequests::searchLoc(SearchRequester::current());
    if (!m_searchLoc.empty())
        return doSearch();
    // Services switched off after the first look are told the same way as services found off,
    // rather than leaving an empty screen behind.
    if (servicesOn && kit::services::LocationManager::locationServicesEnabled())
        showLocationAlert("get_location_failed", kNoPositionTag);
    else
        showLocationAlert("open_location", kLocationOffTag);
}

void NearViewController::showLocationAlert(const char* messageKey, int tag)
{
    auto delegate = std::static_pointer_cast<kit::ui::AlertViewDelegate>(sharedSelf<NearViewController>());
    auto alert = kit::ui::AlertView::create(kit::localized("notice"), kit::localized(messageKey), delegate,
        kit::localized("ok"));
    // The tag is the only thing that tells the click handler which alert was dismissed, so it is
    // set before the alert shows.
    alert->setTag(tag);
    alert->show();
}

void NearViewController::doSearch()
{
    SearchViewController::doSearch();
    // pageIndex() is read after the base class step, so the request carries whatever page that
    // step leaves.
    auto request = SearchRequests::nearbySearch(SearchRequester::current(), m_searchLoc, pageIndex(), kListCatalog);
    (void)actionQueue()->addTAction(request.action(actionDelegate()));
}

void NearViewController::clickedButtonAtIndex(kit::ui::AlertView& alertView, int buttonIndex)
{
    // Tag 13 passes both tests below, starting the location manager and then popping; tag 14 only
    // pops. Other tags are left to the base class.
    SearchViewController::clickedButtonAtIndex(alertView, buttonIndex);
    if (alertView.tag() == kNoPositionTag) {
        if (auto frame = AppDelegateServices::current())
            frame->startLocationManager();
    }
    if (alertView.tag() == kNoPositionTag || alertView.tag() == kLocationOffTag) {
        if (auto navigation = navigationController())
            navigation->popViewControllerAnimated(true);
    }
}

} // namespace zelmora
