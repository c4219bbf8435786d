/*
 * Lists the members who viewed the signed-in one and greets them together on request. Loading the
 * view sends the list request; replies return by catalog number, and each list reply or failure
 * ends in freshViewWithConnectError(), which decides between rows, placeholder and purchase offer.
 * A completed purchase asks for the list again. The group greeting runs from the tap through a
 * confirming alert to the request and its reply, with m_readyToSentLists holding the recipients
 * throughout.
 */
#include "Relations/WhoLookMeViewController_iPhone.h"

#include "Common/EmptyContentView.h"
#include "Common/ShareData.h"
#include "Common/ZelmoraLocalData.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Custom/UserInfoCell.h"
#include "Handoff/MemberScreens.h"
#include "Modal/UserInfo.h"
#include "Relations/RelationActionReply.h"
#include "Relations/RelationRequests.h"
#include "Relations/WhoLookMeReply.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Device.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/TableView.h"

#include <cmath>

namespace zelmora {

using kit::ui::IndexPath;
using kit::ui::TableView;
using kit::ui::TableViewCell;

namespace {

constexpr const char* kWhoLookMeCellId = "userInfoCell";
constexpr int kVisitorRowStyle = 4;
constexpr const char* kWhoLookMeLockedProductKey = "wholookme";

// The greeting history is kept under the signed-in uid, so accounts used on the same device do not
// share one.
std::string whoLookMeHistoryKey()
{
    return std::to_string(ShareData::sharedInstance().currentUid());
}

} // namespace

std::shared_ptr<WhoLookMeViewController_iPhone> WhoLookMeViewController_iPhone::create()
{
    return std::make_shared<WhoLookMeViewController_iPhone>();
}

WhoLookMeViewController_iPhone::WhoLookMeViewController_iPhone()
{
    setTitle(kit::localized("square_wholookme_title"));
    setAdTag(kWhoLookMeAdTag);
}

WhoLookMeViewController_iPhone::~WhoLookMeViewController_iPhone()
{
    // The queue is tested because it may be null. Requests and avatar downloads are separate work,
    // so both have to be stopped when the screen goes.
    if (actionQueue())
        actionQueue()->stopAllActions();
    m_avatars.cancelImageDownloadActions();
}

void WhoLookMeViewController_iPhone::loadView()
{
    ATViewController::loadView();
    auto root = view();
    m_tableView = TableView::create(root->bounds(), kit::ui::TableViewStyle::Plain);
    m_tableView->setAutoresizingMask(
        kit::ui::AutoresizingMask::FlexibleWidth | kit::ui::AutoresizingMask::FlexibleHeight);
    // Set here and not in the constructor: a shared pointer to this object can exist only once
    // create() has finished constructing it.
    m_tableView->setDelegate(sharedSelf<WhoLookMeViewController_iPhone>());
    m_tableView->setDataSource(sharedSelf<WhoLookMeViewController_iPhone>());
    m_tableView->setBackgroundColor(
        kit::ui::Color::colorWithPatternImage(kit::ui::Image::imageNamed("home_background.png")));
    m_tableView->setSeparatorStyle(kit::ui::TableViewCellSeparatorStyle::None);
    root->addSubview(m_tableView);
}

void WhoLookMeViewController_iPhone::viewDidLoad()
{
    ATViewController::viewDidLoad();
    // The fraction is dropped before comparing, so 993.5 does not pass and 994.0 does. Where it
    // passes, the content is kept from reaching under the bars.
    if (std::floor(kit::ui::foundationVersionNumber()) > 993)
        setEdgesForExtendedLayout(kit::ui::RectEdge::None);
    m_entriesList.clear();
    getWhoLookMeData();
    // The placeholder has to be laid before a list reply is handled, because
    // freshViewWithConnectError() shows or hides it. It starts hidden, so nothing claims the list
    // is empty while the request is still running.
    setUpNoLookMeBg();
    m_placeholder.view()->setHidden(true);
}

void WhoLookMeViewController_iPhone::setUpNoLookMeBg()
{
    m_placeholder.layOver(*m_tableView, nullptr);
}

// The list

void WhoLookMeViewController_iPhone::getWhoLookMeData()
{
    // With nobody signed in there is no request, and so no waiting view that a reply would have to
    // close.
    if (ShareData::sharedInstance().currentUid() == 0)
        return;
    showWaitingView(std::nullopt);
    auto request = RelationRequests::whoLookMe(RelationRequester::current());
    (void)actionQueue()->addTAction(request.action(actionDelegate()));
}

void WhoLookMeViewController_iPhone::getWhoLookMeDataReturn(const kit::Value& value)
{
    auto reply = WhoLookMeReply::read(value, kit::Date::now());
    // Only LOCKED (-40) counts as lacking the service. With -16, or with a missing code read as 0,
    // m_hasService is true, so an empty list gets a message but no purchase offer. LOCKED itself
    // raises no alert here, since the refresh below opens the offer.
    m_hasService = reply.retcode != WhoLookMeReply::LOCKED;
    if (reply.retcode == WhoLookMeReply::OK) {
        m_entriesList.insert(m_entriesList.end(), reply.visitors.begin(), reply.visitors.end());
        m_tableView->reloadData();
    } else if (reply.retcode == WhoLookMeReply::NO_USERS) {
        showFailedAlert(kit::localized("wholookme_no_users"));
    } else if (m_hasService) {
        showFailedAlert(kit::localized("connect_loaded_err"));
    }
    freshViewWithConnectError(false);
}

void WhoLookMeViewController_iPhone::getWhoLookMeDataFailed(const std::string& error)
{
    // m_hasService keeps the value of the last reply, because a failed connection says nothing
    // about the service.
    showFailedAlert(error);
    freshViewWithConnectError(true);
}

void WhoLookMeViewController_iPhone::freshViewWithConnectError(bool connectError)
{
    m_tableView->reloadData();
    m_tableView->setSeparatorStyle(kit::ui::TableViewCellSeparatorStyle::None);
    bool listed = !m_entriesList.empty();
    // A connection error is tested first, so it hides whatever m_hasService says; the service
    // decides only after a reply. Both chains must keep the same order, or text and picture would
    // tell different stories. With rows listed, neither is used.
    const char* text = connectError ? "connect_err_list" : m_hasService ? "more_wholookme_hint" : "search_result_null";
    const char* image = connectError ? "no_connect.png" : m_hasService ? "search_no_result.png" : "square_starAvatarBg";
    m_placeholder.show(listed, text, image);
    // The offer needs all three: no rows, a reply that arrived, and that reply being LOCKED.
    // Dropping the connection test could offer a purchase for a mere network failure.
    if (!listed && !connectError && !m_hasService)
        popupProductsToBuyFor(kWhoLookMeLockedProductKey, 0);
}

// The finished action leaves the queue and the waiting view closes before the reply is handled, so
// a handler may open its own alert or send a new request. A catalog other than these two gets no
// further handling.
void WhoLookMeViewController_iPhone::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value)
{
    (void)actionQueue()->removeFinishedAction(catalog);
    closeWaitingAlertView();
    if (catalog == RelationRequests::CATALOG_LIST)
        getWhoLookMeDataReturn(value);
    else if (catalog == RelationRequests::CATALOG_GROUP_GREETING)
        sendGroupMailsToReturn(value);
}

void WhoLookMeViewController_iPhone::tHttpAsyncActionFailed(uint32_t catalog, const std::string& err)
{
    (void)actionQueue()->removeFinishedAction(catalog);
    closeWaitingAlertView();
    if (catalog == RelationRequests::CATALOG_LIST)
        getWhoLookMeDataFailed(err);
    else if (catalog == RelationRequests::CATALOG_GROUP_GREETING)
        groupGreetingFailed(err);
}

// The base class deals with the purchase first. The list is then asked for again, and its reply
// sets m_hasService anew.
void WhoLookMeViewController_iPhone::purchaseSuccessed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product)
{
    ATViewController::purchaseSuccessed(engine, std::move(product));
    getWhoLookMeData();
}

// The group greeting

void WhoLookMeViewController_iPhone::intimateAllClicked()
{
    if (m_entriesList.empty())
        return;
    std::vector<std::string> uids;
    for (const auto& member : m_entriesList)
        uids.push_back(std::to_string(member->uid));
    // Narrowed by the history that sendGroupMailsToReturn() writes under the same key. The result
    // is a member and not a local because it is needed after this method returns: once when the
    // alert is confirmed and again when the reply arrives.
    m_readyToSentLists = ZelmoraLocalData::filterUsers(uids, whoLookMeHistoryKey());
    auto self = std::static_pointer_cast<kit::ui::AlertViewDelegate>(sharedSelf<WhoLookMeViewController_iPhone>());
    if (m_readyToSentLists.empty()) {
        auto alert = kit::ui::AlertView::create("", kit::localized("mail_more_send_none"), self, kit::localized("ok"));
        // Both alerts report to this screen and have "ok" as their first button, so the tag is
        // what keeps this one from starting a send.
        alert->setTag(kNoneLeftAlertTag);
        return alert->show();
    }
    auto message = kit::format(kit::localized("mail_more_tip_f").c_str(), int(m_readyToSentLists.size()));
    auto alert = kit::ui::AlertView::create(kit::localized("intimate_qunfa"), message, self, kit::localized("ok"),
        { kit::localized("cancel") });
    alert->setTag(kConfirmAlertTag);
    alert->show();
}

void WhoLookMeViewController_iPhone::clickedButtonAtIndex(kit::ui::AlertView& alert, int buttonIndex)
{
    // Index 0 is "ok" of the confirming alert; its "cancel" is index 1 and leaves everything as it
    // was.
    if (alert.tag() == kConfirmAlertTag && buttonIndex == 0)
        sendGroupMailsTo(m_readyToSentLists);
}

void WhoLookMeViewController_iPhone::sendGroupMailsTo(const std::vector<std::string>& uids)
{
    statTrackerEvent("SendGroupLookedMe", std::nullopt);
    showWaitingView(kit::localized("connect_sending"));
    // The right bar button stays disabled while the request runs. A failed connection enables it
    // again, a reply removes it.
    setRightButtonEnabled(false);
    auto request = RelationRequests::groupGreeting(RelationRequester::current(), uids);
    (void)actionQueue()->addTAction(request.action(actionDelegate()));
}

// The button goes on any reply, before the result is looked at.
void WhoLookMeViewController_iPhone::sendGroupMailsToReturn(const kit::Value& value)
{
    navigationItem()->setRightBarButtonItem(nullptr);
    auto reply = RelationActionReply::read(value);
    if (!reply.succeeded())
        return showFailedAlert(kit::localized("mail_more_sending_failed"));
    // Recorded only after success, so members of a refused greeting do not enter the history. This
    // relies on m_readyToSentLists still being the list that was sent.
    ZelmoraLocalData::saveSentUsers(m_readyToSentLists, whoLookMeHistoryKey());
    auto text = kit::format(kit::localized("mail_more_send_result_format").c_str(), reply.sucnum);
    kit::ui::AlertView::create("", text, {}, kit::localized("ok"))->show();
}

void WhoLookMeViewController_iPhone::groupGreetingFailed(const std::string& error)
{
    setRightButtonEnabled(true);
    showFailedAlert(error);
}

void WhoLookMeViewController_iPhone::setRightButtonEnabled(bool enabled)
{
    // The button may be missing, for instance after a reply has removed it; then there is nothing
    // to switch.
    if (auto button = navigationItem()->rightBarButtonItem())
        button->setEnabled(enabled);
}

// Rows

int WhoLookMeViewController_iPhone::numberOfRowsInSection(TableView&, int)
{
    return int(m_entriesList.size());
}

double WhoLookMeViewController_iPhone::heightForRowAtIndexPath(TableView&, IndexPath)
{
    return kRowHeight;
}

std::shared_ptr<TableViewCell> WhoLookMeViewController_iPhone::cellForRowAtIndexPath(TableView& tableView,
    IndexPath indexPath)
{
    auto cell = tableView.dequeueReusableCell<UserInfoCell>(kWhoLookMeCellId);
    if (!cell) {
        cell = UserInfoCell::create(kit::ui::TableViewCellStyle::Default, kWhoLookMeCellId);
        // The style is set before createLayout() builds the controls, and both run once per new
        // cell. A reused cell keeps its layout and only gets another member below.
        cell->setType(kVisitorRowStyle);
        cell->createLayout();
    }
    const auto& member = m_entriesList.at(size_t(indexPath.row));
    cell->setUserInfo(member);
    // The delegate goes along so that a finished avatar comes back through appImageDidLoad() with
    // this row's index path.
    m_avatars.rowLaidOut(tableView, member, indexPath, downloadDelegate());
    return cell;
}

void WhoLookMeViewController_iPhone::didSelectRowAtIndexPath(TableView& tableView, IndexPath indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    // The row is checked against the current list, so an index path that no longer fits opens
    // nothing.
    if (indexPath.row >= 0 && size_t(indexPath.row) < m_entriesList.size())
        pushRegisteredScreen(MemberScreens::profile(m_entriesList[size_t(indexPath.row)], uint32_t(adTag())));
}

// Avatars

std::weak_ptr<IconDownloaderDelegate> WhoLookMeViewController_iPhone::downloadDelegate()
{
    // Handed out as a weak pointer, so a running download does not keep the screen alive through
    // it.
    return std::static_pointer_cast<IconDownloaderDelegate>(sharedSelf<WhoLookMeViewController_iPhone>());
}

void WhoLookMeViewController_iPhone::loadImagesForOnscreenRows()
{
    m_avatars.loadImagesForOnscreenRows(*m_tableView, m_entriesList, downloadDelegate());
}

void WhoLookMeViewController_iPhone::scrollViewDidEndDragging(kit::ui::ScrollView&, bool willDecelerate)
{
    // When the table is still gliding, scrollViewDidEndDecelerating() follows and loads then.
    // Loading here as well would fetch avatars for rows that are about to scroll past.
    if (!willDecelerate)
        loadImagesForOnscreenRows();
}

void WhoLookMeViewController_iPhone::scrollViewDidEndDecelerating(kit::ui::ScrollView&)
{
    loadImagesForOnscreenRows();
}

// The index path is the one the row had when its download was started.
void WhoLookMeViewController_iPhone::appImageDidLoad(IndexPath indexPath)
{
    m_avatars.appImageDidLoad(*m_tableView, indexPath);
}

} // namespace zelmora
