/*
 * Shows the push switches in a two-section table and edits them in a PushSetting held in memory.
 * Flipping a switch of the first section changes only that copy; Save sends it to the service, and
 * the archive is written when an accepting reply comes back. The switches of the second section
 * skip this path and go to the user defaults at once. Replies and failures arrive through the two
 * tHttpAsyncAction callbacks, which pick the handler by catalog number.
 */
#include "More/SetPushViewController.h"

#include "Common/ShareData.h"
#include "Common/SwitchViewCell.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Connect/THttpAsyncAction.h"
#include "Extends/NSDictionary+Additions.h"
#include "More/MoreCellStyle.h"
#include "More/MoreRequests.h"

#include "kit/foundation/Localized.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/Switch.h"

namespace zelmora {

namespace {

constexpr const char* kSwitchCellIdentifier = "SwitchIdentifier";

} // namespace

std::shared_ptr<SetPushViewController> SetPushViewController::create()
{
    return std::make_shared<SetPushViewController>();
}

SetPushViewController::SetPushViewController()
{
    setTitle(kit::localized("more_set_push"));
    setAdTag(kAdTag);
}

SetPushViewController::~SetPushViewController()
{
    cancelAllActions();
}

void SetPushViewController::viewDidLoad()
{
    ATViewController::viewDidLoad();
    m_tableView = kit::ui::TableView::create(view()->bounds(), kit::ui::TableViewStyle::Grouped);
    m_tableView->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleWidth | kit::ui::AutoresizingMask::FlexibleHeight);
    m_tableView->setBackgroundView(kit::ui::ImageView::create(kit::ui::Image::imageNamed("home_background")));
    // Wired here and not in the constructor, because no shared pointer to this object exists until
    // `make_shared` has returned.
    m_tableView->setDataSource(sharedSelf<SetPushViewController>());
    m_tableView->setDelegate(sharedSelf<SetPushViewController>());
    view()->addSubview(m_tableView);
    view()->sendSubviewToBack(m_tableView);
    // The handler holds the controller weakly: the controller's own navigation item keeps the
    // button, so a strong capture would form a cycle and the destructor would not run.
    navigationItem()->setRightBarButtonItem(kit::ui::BarButtonItem::create(kit::ui::BarButtonSystemItem::Save,
        [weak = weakSelf<SetPushViewController>()](kit::ui::BarButtonItem&) {
            if (auto self = weak.lock())
                self->saveSetting();
        }));
    loadLocalSetting();
}

void SetPushViewController::loadLocalSetting()
{
    m_setting = PushSetting::loadLocalSetting();
}

void SetPushViewController::saveLocalSetting()
{
    // A failed write is only logged here. The commit path does its own save instead, because there
    // the member has to be told.
    auto saved = m_setting.saveLocalSetting();
    if (saved.isError())
        kit::log::warning("push settings not saved: " + saved.error().message);
}

// Row counts, captions and tags all come from these tables, so a new switch needs a row here, a
// tag, and a case in both `isOn` and `switchValueChanged`. The tables are static, which keeps the
// returned reference valid. Any section other than 0 gets the device rows.
const std::vector<SetPushViewController::Row>& SetPushViewController::rowsOf(int section)
{
    // The instant switch comes before the sleep switch, though its tag is the higher one.
    static const std::vector<Row> serviceRows = { { "set_push_on", kTagPushOn }, { "set_push_full", kTagPushFull },
        { "set_push_instant", kTagPushInstant }, { "set_push_sleep", kTagPushSleep } };
    static const std::vector<Row> deviceRows = { { "set_push_sound", kTagSound }, { "set_push_shake", kTagShake } };
    return section == 0 ? serviceRows : deviceRows;
}

int SetPushViewController::numberOfRowsInSection(kit::ui::TableView&, int section)
{
    return int(rowsOf(section).size());
}

// Service switches are read from the copy being edited, so a row scrolled away and back still
// shows an unsaved change. Device switches are read from the user defaults each time. The default
// branch serves `kTagShake`, and would also answer for a tag that has no case.
bool SetPushViewController::isOn(int switchTag) const
{
    switch (switchTag) {
    case kTagPushOn: return m_setting.isPushOn;
    case kTagPushFull: return m_setting.isPushFull;
    case kTagPushSleep: return m_setting.isPushSleep;
    case kTagPushInstant: return m_setting.isPushInstant;
    case kTagSound: return PushSetting::deviceSwitch(PushSetting::kPushSoundActivate);
    default: return PushSetting::deviceSwitch(PushSetting::kPushShakeActivate);
    }
}

std::shared_ptr<kit::ui::TableViewCell> SetPushViewController::cellForRowAtIndexPath(kit::ui::TableView& tableView,
    kit::ui::IndexPath indexPath)
{
    // All rows of both sections share one reuse identifier, so a cell may come back for a
    // different switch. The handler is therefore attached once, at creation, and finds its switch
    // by tag; attaching it on reuse too would run it several times per change.
    auto cell = tableView.dequeueReusableCell<SwitchViewCell>(kSwitchCellIdentifier);
    if (!cell) {
        cell = SwitchViewCell::create(kSwitchCellIdentifier);
        cell->setSelectionStyle(kit::ui::TableViewCellSelectionStyle::None);
        // The switch row already keeps its switch at the right edge on every version.
        cell->switchView()->addTarget(kit::ui::ControlEvent::ValueChanged,
            [weak = weakSelf<SetPushViewController>()](kit::ui::Control& sender) {
                if (auto self = weak.lock())
                    self->switchValueChanged(static_cast<kit::ui::Switch&>(sender));
            });
    }
    const Row& row = rowsOf(indexPath.section).at(indexPath.row);
    // The tag must be renewed on every pass. A cell that showed the instant row (tag 3) and is
    // reused for the shake row must carry tag 5, or flipping it would change the instant setting.
    cell->switchView()->setTag(row.switchTag);
    cell->setShowData(kit::localized(row.captionKey), isOn(row.switchTag));
    if (!MoreCellStyle::isVersion7OrLater()) {
        // The image depends on the row's place and on the section's row count, so it is chosen
        // again for reused cells as well.
        auto name = MoreCellStyle::backgroundName("more_cell_bg_", indexPath.row, int(rowsOf(indexPath.section).size()));
        cell->setBackgroundView(kit::ui::ImageView::create(kit::ui::Image::imageNamed(name)));
    }
    return cell;
}

std::string SetPushViewController::titleForFooterInSection(kit::ui::TableView&, int section)
{
    return kit::localized(section == 0 ? "set_push_sleep_tip" : "set_push_running_tip");
}

// The first four cases leave the change in memory until Save, while the two device cases store it
// immediately. An unknown tag changes nothing.
void SetPushViewController::switchValueChanged(kit::ui::Switch& sender)
{
    const bool on = sender.isOn();
    switch (sender.tag()) {
    case kTagPushOn: m_setting.isPushOn = on; break;
    case kTagPushFull: m_setting.isPushFull = on; break;
    case kTagPushSleep: m_setting.isPushSleep = on; break;
    case kTagPushInstant: m_setting.isPushInstant = on; break;
    case kTagSound: PushSetting::setDeviceSwitch(PushSetting::kPushSoundActivate, on); break;
    case kTagShake: PushSetting::setDeviceSwitch(PushSetting::kPushShakeActivate, on); break;
    default: break;
    }
}

void SetPushViewController::saveSetting()
{
    commitPushSetting();
}

void SetPushViewController::startRequest(const MoreRequest& request)
{
    (void)actionQueue()->addTAction(request.action(actionDelegate()));
}

void SetPushViewController::commitPushSetting()
{
    // Tested before the waiting view opens, since without a request no reply would come to close
    // it.
    if (ShareData::sharedInstance().deviceInfo()->deviceToken.empty())
        return; // Push registration failed or was refused: there is nothing to attach the settings to.
    showWaitingView(kit::localized("connect_update_doing"));
    startRequest(MoreRequests::commitPushSetting(MoreRequester::current(), m_setting));
}

void SetPushViewController::commitPushSettingReturn(const kit::Value& reply)
{
    // A reply that lacks `retcode` reads as 0 and so counts as refused; nothing is archived then.
    if (getIntValueForKey(reply, "retcode", 0) != 1)
        return showFailedAlert(kit::localized("update_data_err"));
    // By now the service has accepted the settings, so a failure here concerns the local archive
    // alone. The member sees the same message as for a refusal, and only the log tells the two
    // apart.
    auto saved = m_setting.saveLocalSetting();
    if (saved.isError()) {
        kit::log::warning("push settings not saved: " + saved.error().message);
        return showFailedAlert(kit::localized("update_data_err"));
    }
    showSucessAlert(kit::localized("update_data_ok"));
}

void SetPushViewController::commitPushSettingFailed(const std::string& err)
{
    showFailedAlert(err);
}

void SetPushViewController::getPushSetting()
{
    if (ShareData::sharedInstance().deviceInfo()->deviceToken.empty())
        return;
    showWaitingView(kit::localized("connect_loading"));
    startRequest(MoreRequests::getPushSetting(MoreRequester::current()));
}

void SetPushViewController::getPushSettingReturn(const kit::Value& reply)
{
    // On false the setting is untouched, so there is nothing to archive or redraw.
    if (!m_setting.getPushSettingReturn(reply))
        return;
    saveLocalSetting();
    // The table exists only once viewDidLoad has run.
    if (m_tableView)
        m_tableView->reloadData();
}

void SetPushViewController::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value)
{
    actionQueue()->removeFinishedAction(catalog);
    // The waiting view is closed before the handler runs, because the handler may put up an alert
    // of its own.
    closeWaitingAlertView();
    if (catalog == MoreRequests::CATALOG_GET_PUSH_SETTING)
        getPushSettingReturn(value);
    else if (catalog == MoreRequests::CATALOG_COMMIT_PUSH_SETTING)
        commitPushSettingReturn(value);
}

void SetPushViewController::tHttpAsyncActionFailed(uint32_t catalog, const std::string& err)
{
    actionQueue()->removeFinishedAction(catalog);
    closeWaitingAlertView();
    // Both requests report failure the same way, with the error text. The edited switches stay in
    // memory, so Save can be pressed again.
    if (catalog == MoreRequests::CATALOG_GET_PUSH_SETTING || catalog == MoreRequests::CATALOG_COMMIT_PUSH_SETTING)
        commitPushSettingFailed(err);
}

} // namespace zelmora
