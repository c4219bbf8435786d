/*
 * Edits the location sharing and distance alert settings in memory and sends them to the service
 * on Save. Save either uploads directly or first asks whether the member holds the paid service; a
 * positive answer leads on to the same upload, a negative one to an offer of the service center.
 * The archive is written only after the upload has been accepted. The rows shown follow the
 * settings being edited, so a switch that changes them must also reload the table.
 */
#include "More/SettingViewController.h"

#include "Common/ShareData.h"
#include "Common/SwitchViewCell.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Connect/THttpAsyncAction.h"
#include "More/DistanceRemindCell.h"
#include "More/MoreRequests.h"

#include "kit/foundation/Localized.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/SegmentedControl.h"
#include "kit/ui/Switch.h"

namespace zelmora {

namespace {

// The index that leads to the service center; any other index leaves the sheet without effect.
constexpr int kServiceCenterButton = 0;

} // namespace

std::shared_ptr<SettingViewController> SettingViewController::create()
{
    return std::make_shared<SettingViewController>();
}

SettingViewController::SettingViewController()
{
    setTitle(kit::localized("more_location_set"));
    setAdTag(kAdTag);
}

SettingViewController::~SettingViewController()
{
    cancelAllActions();
}

void SettingViewController::viewDidLoad()
{
    ATViewController::viewDidLoad();
    m_tableView = kit::ui::TableView::create(view()->bounds(), kit::ui::TableViewStyle::Grouped);
    m_tableView->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleWidth | kit::ui::AutoresizingMask::FlexibleHeight);
    m_tableView->setBackgroundView(kit::ui::ImageView::create(kit::ui::Image::imageNamed("home_background")));
    // Needs a shared pointer to this object, which does not exist while the constructor runs,
    // hence the wiring here.
    m_tableView->setDataSource(sharedSelf<SettingViewController>());
    m_tableView->setDelegate(sharedSelf<SettingViewController>());
    view()->addSubview(m_tableView);
    view()->sendSubviewToBack(m_tableView);
    // A weak capture, because the controller's own navigation item holds the button and a strong
    // one would keep the screen alive in a cycle.
    navigationItem()->setRightBarButtonItem(kit::ui::BarButtonItem::create(kit::ui::BarButtonSystemItem::Save,
        [weak = weakSelf<SettingViewController>()](kit::ui::BarButtonItem&) {
            if (auto self = weak.lock())
                self->saveSetting();
        }));
    loadLocalSetting();
}

void SettingViewController::loadLocalSetting()
{
    m_setting = LocationSetting::loadLocalSetting();
}

void SettingViewController::saveLocalSetting()
{
    // Only logs a failed write. The upload path saves on its own so that it can also alert the
    // member.
    auto saved = m_setting.saveLocalSetting();
    if (saved.isError())
        kit::log::warning("location settings not saved: " + saved.error().message);
}

// Each row of the second section depends on the switch before it. With sharing off there are no
// rows; with sharing on and the alert off there is just the alert switch; with both on the
// distance row joins it. Hiding a row does not reset its value, so `disAlert` and `alertDis`
// reappear as they were when sharing is turned on again.
int SettingViewController::numberOfRowsInSection(kit::ui::TableView&, int section)
{
    if (section == 0)
        return 1;
    if (!m_setting.shareLoc)
        return 0;
    return m_setting.disAlert ? 2 : 1;
}

std::string SettingViewController::titleForHeaderInSection(kit::ui::TableView&, int section)
{
    return section == 0 ? kit::localized("location_share_tip") : std::string();
}

double SettingViewController::heightForRowAtIndexPath(kit::ui::TableView&, kit::ui::IndexPath indexPath)
{
    // Must pick out the same row for which `cellForRowAtIndexPath` returns the radius cell.
    return indexPath.section == 1 && indexPath.row == 1 ? DistanceRemindCell::kHeight : 44;
}

std::shared_ptr<kit::ui::TableViewCell> SettingViewController::cellForRowAtIndexPath(kit::ui::TableView& tableView,
    kit::ui::IndexPath indexPath)
{
    // Each kind of row has its own reuse identifier, so a dequeued cell is of the class its
    // builder asks for.
    if (indexPath.section == 0)
        return switchCell(tableView, "sharedisCell", "location_share", kTagShareLoc, m_setting.shareLoc);
    if (indexPath.row == 0)
        return switchCell(tableView, "DisNofityIdentifier", "location_alert", kTagDisAlert, m_setting.disAlert);
    return radiusCell(tableView);
}

std::shared_ptr<kit::ui::TableViewCell> SettingViewController::switchCell(kit::ui::TableView& tableView,
    const char* identifier, const char* captionKey, int tag, bool isOn)
{
    auto cell = tableView.dequeueReusableCell<SwitchViewCell>(identifier);
    // The handler is attached only to a new cell; a reused one still has it, and a second would
    // run every change twice.
    if (!cell) {
        cell = SwitchViewCell::create(identifier);
        // The switch row already keeps its switch at the right edge on every version.
        cell->switchView()->addTarget(kit::ui::ControlEvent::ValueChanged,
            [weak = weakSelf<SettingViewController>()](kit::ui::Control& sender) {
                if (auto self = weak.lock())
                    self->switchValueChanged(static_cast<kit::ui::Switch&>(sender));
            });
    }
    // `switchValueChanged` tells the two switches apart by this tag alone.
    cell->switchView()->setTag(tag);
    cell->setShowData(kit::localized(captionKey), isOn);
    return cell;
}

std::shared_ptr<kit::ui::TableViewCell> SettingViewController::radiusCell(kit::ui::TableView& tableView)
{
    auto cell = tableView.dequeueReusableCell<DistanceRemindCell>("DisIdentifier");
    if (!cell) {
        cell = DistanceRemindCell::create("DisIdentifier");
        // Set before the segments are counted below, since which distances the control offers
        // depends on the channel.
        cell->setShowType(int(ShareData::sharedInstance().deviceInfo()->channelID));
        cell->segmentedCtl()->addTarget(kit::ui::ControlEvent::ValueChanged,
            [weak = weakSelf<SettingViewController>()](kit::ui::Control& sender) {
                if (auto self = weak.lock())
                    self->segmentValueChanged(static_cast<kit::ui::SegmentedControl&>(sender));
            });
    }
    auto& control = *cell->segmentedCtl();
    // A stored choice the control does not offer (0.5 km on channel 1) shows no selection, and is
    // still what saving sends.
    const bool offered = m_setting.alertDis >= 0 && m_setting.alertDis < control.numberOfSegments();
    // With three segments, a stored 2 is selected, while a stored 3 fails the test against the
    // count and shows no selection. `alertDis` itself is not altered here.
    control.setSelectedSegmentIndex(offered ? m_setting.alertDis : kit::ui::SegmentedControl::NoSegment);
    return cell;
}

// The table is reloaded only when a value really changes, as that is when rows come or go: turning
// sharing on brings in the second section's rows, and turning the alert off removes the distance
// row. The closing tip is shown whenever the alert switch reports off.
void SettingViewController::switchValueChanged(kit::ui::Switch& sender)
{
    const bool on = sender.isOn();
    if (sender.tag() == kTagShareLoc) {
        if (on != m_setting.shareLoc) {
            m_setting.shareLoc = on;
            m_tableView->reloadData();
        }
    } else if (sender.tag() == kTagDisAlert) {
        if (on != m_setting.disAlert) {
            m_setting.disAlert = on;
            m_tableView->reloadData();
        }
        if (!m_setting.disAlert)
            showFailedAlert(kit::localized("location_close_tip"));
    }
}

void SettingViewController::segmentValueChanged(kit::ui::SegmentedControl& sender)
{
    // Picking a segment replaces a stored choice that the control could not show.
    m_setting.alertDis = sender.selectedSegmentIndex();
}

// The setting itself decides whether the paid service has to be checked. If so, the upload waits
// for the answer and is started from `checkIsVIPReturn`.
void SettingViewController::saveSetting()
{
    if (m_setting.needsPaidServiceCheck())
        checkIsVIP();
    else
        uploadLocationNotifyDistance();
}

void SettingViewController::checkIsVIP()
{
    startWaitingProcess();
    (void)actionQueue()->addTAction(MoreRequests::checkIsVIP(MoreRequester::current()).action(actionDelegate()));
}

void SettingViewController::checkIsVIPReturn(const kit::Value& reply)
{
    // Only `Held` goes on to the upload. In the other two cases nothing is sent or archived, but
    // the edits stay in memory, so a later Save starts again from the check.
    switch (LocationSetting::checkIsVIPReturn(reply)) {
    case LocationSetting::PaidService::Held: return uploadLocationNotifyDistance();
    case LocationSetting::PaidService::NotHeld: return offerServiceCenter();
    case LocationSetting::PaidService::CheckFailed: return showFailedAlert(kit::localized("check_isVIP_err"));
    }
}

void SettingViewController::checkIsVIPFailed(const std::string& err)
{
    showFailedAlert(err);
}

void SettingViewController::offerServiceCenter()
{
    auto sheet = kit::ui::ActionSheet::create(kit::localized("vip_update_ask"),
        std::static_pointer_cast<kit::ui::ActionSheetDelegate>(sharedSelf<SettingViewController>()),
        kit::localized("vip_update_later"), kit::localized("vip_update_now"));
    sheet->showInView(view());
}

void SettingViewController::clickedButtonAtIndex(kit::ui::ActionSheet&, int buttonIndex)
{
    if (buttonIndex != kServiceCenterButton)
        return;
    gotoExchangeServiceCenter();
}

void SettingViewController::uploadLocationNotifyDistance()
{
    // Opened here even after a paid service check, because the check's own waiting view was closed
    // when its reply came in.
    showWaitingView(kit::localized("connect_update_doing"));
    auto request = MoreRequests::uploadLocationNotifyDistance(MoreRequester::current(), m_setting);
    (void)actionQueue()->addTAction(request.action(actionDelegate()));
}

void SettingViewController::uploadLocationNotifyDistanceReturn(const kit::Value& reply)
{
    if (!LocationSetting::uploadLocationNotifyDistanceAccepted(reply))
        return showFailedAlert(kit::localized("update_data_err"));
    // The service already has the new settings at this point, so an error means only that the
    // local archive was not updated. The alert matches the one for a refusal; the log holds the
    // reason.
    auto saved = m_setting.saveLocalSetting();
    if (saved.isError()) {
        kit::log::warning("location settings not saved: " + saved.error().message);
        return showFailedAlert(kit::localized("update_data_err"));
    }
    showSucessAlert(kit::localized("update_data_ok"));
}

void SettingViewController::uploadLocationNotifyDistanceFailed(const std::string& err)
{
    showFailedAlert(err);
}

void SettingViewController::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value)
{
    // The finished action and its waiting view are cleared before the handler runs. A positive
    // check reply starts the upload from inside its handler and opens a new waiting view, which a
    // later close would take down again.
    actionQueue()->removeFinishedAction(catalog);
    closeWaitingAlertView();
    if (catalog == MoreRequests::CATALOG_CHECK_IS_VIP)
        checkIsVIPReturn(value);
    else if (catalog == MoreRequests::CATALOG_UPLOAD_DISTANCE)
        uploadLocationNotifyDistanceReturn(value);
}

void SettingViewController::tHttpAsyncActionFailed(uint32_t catalog, const std::string& err)
{
    actionQueue()->removeFinishedAction(catalog);
    closeWaitingAlertView();
    // A failed check ends the save: its handler shows the error and no upload follows.
    if (catalog == MoreRequests::CATALOG_CHECK_IS_VIP)
        checkIsVIPFailed(err);
    else if (catalog == MoreRequests::CATALOG_UPLOAD_DISTANCE)
        uploadLocationNotifyDistanceFailed(err);
}

} // namespace zelmora
