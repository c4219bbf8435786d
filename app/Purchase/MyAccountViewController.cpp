/*
 * Fetches the member's account data and draws it as a table, one MyAccountCellView to a row. Every
 * request goes through send, which drops it while another is held in the action queue; the answer
 * comes back to tHttpAsyncActionSucess and is handed by catalog to one of the Return methods,
 * which store it and reload the table. m_entries decides the layout: without a value there is one
 * section of stamp rows, with one there are services, gifts and stamps. rowType turns an index
 * path into a kind of row, and the cell and summary code both build on it.
 */
#include "Purchase/MyAccountViewController.h"

#include "Common/ShareData.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Connect/THttpAsyncAction.h"
#include "Extends/NSDictionary+Additions.h"
#include "Handoff/NamedEvents.h"
#include "Modal/UserInfo.h"
#include "Purchase/AccountDrawing.h"
#include "Purchase/MyAccountCellView.h"
#include "Purchase/ReadMailStamp.h"
#include "Purchase/ServiceDetailView.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/Value.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/FolderTableView.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/TableViewCell.h"

namespace zelmora {

namespace {

constexpr int kServiceSection = 0;
constexpr int kGiftSection = 1;

} // namespace

std::shared_ptr<MyAccountViewController> MyAccountViewController::create()
{
    return std::make_shared<MyAccountViewController>(Private {});
}

MyAccountViewController::MyAccountViewController(Private)
{
    setTitle(kit::localized("more_account"));
    setAdTag(kScreenCode);
}

MyAccountViewController::~MyAccountViewController() { actionQueue()->stopAllActions(); }

void MyAccountViewController::viewDidLoad()
{
    ATViewController::viewDidLoad();
    m_tableView = AccountDrawing::folderTable(*view(), "home_background.png");
    m_tableView->setDataSource(std::static_pointer_cast<kit::ui::TableViewDataSource>(sharedSelf<MyAccountViewController>()));
    m_tableView->setDelegate(std::static_pointer_cast<kit::ui::TableViewDelegate>(sharedSelf<MyAccountViewController>()));
    view()->addSubview(m_tableView);
    // The observer and the refresh button hold the page weakly, so neither keeps it alive; if it
    // is already gone, the handler does nothing.
    m_successObserver = kit::NotificationCenter::defaultCenter().addObserver(
        kInAppPurchaseManagerTransactionSucceededNotification,
        [weak = weakSelf<MyAccountViewController>()](const kit::Notification&) {
            if (auto self = weak.lock())
                self->getAllService();
        });
    navigationItem()->setRightBarButtonItem(kit::ui::BarButtonItem::create(kit::ui::BarButtonSystemItem::Refresh,
        [weak = weakSelf<MyAccountViewController>()](kit::ui::BarButtonItem&) {
            if (auto self = weak.lock())
                self->getAllService();
        }));
    m_serviceDetailView = std::make_shared<ServiceDetailView>(kit::ui::Rect { 0, 0, view()->bounds().width(), 0 });
    showWaitingView(kit::localized("connect_loading"));
    getAllService();
}

bool MyAccountViewController::isGotTheReadMailStamp() { return ReadMailStamp::isGotTheReadMailStamp(); }
void MyAccountViewController::recordHasGotTheReadMailStamp() { ReadMailStamp::recordHasGotTheReadMailStamp(); }

// Requests

bool MyAccountViewController::isLoading() const { return !actionQueue()->dicActions().empty(); }

// Sends only when the queue holds nothing. Otherwise the request is dropped without a word, not
// kept for later, so a caller that shows something while it waits has to check isLoading first.
void MyAccountViewController::send(const PurchaseRequest& request)
{
    if (!isLoading())
        (void)actionQueue()->addTAction(request.action(actionDelegate()));
}

void MyAccountViewController::getAllService()
{
    send(PurchaseAccountRequests::getAllService(PurchaseRequester::current()));
}
void MyAccountViewController::getStampInfo()
{
    send(PurchaseAccountRequests::getStampInfo(PurchaseRequester::current()));
}

void MyAccountViewController::getReadMailStamp()
{
    // Checked here as well as in send: the waiting view would otherwise go up for a request that
    // send then drops.
    if (isLoading())
        return;
    showWaitingView(kit::localized("connect_loading"));
    send(PurchaseAccountRequests::getReadMailStamp(PurchaseRequester::current(),
        PurchaseAccountRequests::CATALOG_MY_STAMP));
}

void MyAccountViewController::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value)
{
    ATViewController::tHttpAsyncActionSucess(catalog, value);
    closeWaitingAlertView();
    switch (catalog) {
    case PurchaseAccountRequests::CATALOG_MY_SERVICES:
        return getAllServiceReturn(value);
    case PurchaseAccountRequests::CATALOG_MY_STAMP_INFO:
        return getStampInfoReturn(value);
    case PurchaseAccountRequests::CATALOG_MY_STAMP:
        return getReadMailStampReturn(value);
    }
}

void MyAccountViewController::tHttpAsyncActionFailed(uint32_t catalog, const std::string& err)
{
    // isLoading looks at the actions the queue holds, so a failed one left there would make send
    // drop every later request of this page.
    actionQueue()->removeFinishedAction(catalog);
    closeWaitingAlertView();
    showFailedAlert(err);
}

// Stores the counts as text, because countText reads them back as strings for the cells. It does
// not redraw; both callers reload the table afterwards.
void MyAccountViewController::setStampCounts(int num, int kxnum)
{
    m_stampsDicIfo["Zelmora_Stamp_Left"] = std::to_string(num);
    m_stampsDicIfo["ReadMail_Stamp_Left"] = std::to_string(kxnum);
}

void MyAccountViewController::getAllServiceReturn(const kit::Value& value)
{
    // A refused reply returns before anything is stored, so the table keeps the rows and counts it
    // had.
    auto reply = MyAccountReply::from(value);
    if (!reply.ok)
        return showFailedAlert(kit::localized("account_stamp_get_error"));
    m_stampsDicIfo["gift"] = std::to_string(reply.gift);
    setStampCounts(reply.num, reply.kxnum);
    auto member = ShareData::sharedInstance().curUserInfo();
    for (const auto& service : reply.services) {
        // Service id 0 is not added to the member, though its row is still shown. With no current
        // member the list is only displayed.
        if (member && service.serviceId != 0)
            member->addSerVice(uint32_t(service.serviceId));
    }
    // Moved only after the loop has read the services. An empty list still gives m_entries a
    // value, which switches the table to three sections and shows the row that says there is no
    // service.
    m_entries = std::move(reply.services);
    m_tableView->reloadData();
}

void MyAccountViewController::getStampInfoReturn(const kit::Value& value)
{
    auto reply = StampCountsReply::from(value);
    if (!reply.ok)
        return showFailedAlert(kit::localized("account_stamp_get_error"));
    setStampCounts(reply.num, reply.kxnum);
    m_tableView->reloadData();
}

void MyAccountViewController::getReadMailStampReturn(const kit::Value& value)
{
    const int retcode = ReadMailStampReply::from(value).retcode;
    // Reloading lets the cell code ask isGotTheReadMailStamp again, which disables the button once
    // the stamp is recorded as taken. This happens before the return code is tested, so it does
    // not depend on which alert follows.
    if (ReadMailStamp::recordIfTaken(retcode))
        m_tableView->reloadData();
    if (retcode != ReadMailStamp::kTaken)
        return showFailedAlert(ReadMailStamp::errorText(retcode));
    ReadMailStamp::successAlert(
        std::static_pointer_cast<kit::ui::AlertViewDelegate>(sharedSelf<MyAccountViewController>()))
        ->show();
}

// Closing the success alert with its first button loads everything again, so the counts shown come
// from the service and are not worked out here.
void MyAccountViewController::clickedButtonAtIndex(kit::ui::AlertView& alertView, int buttonIndex)
{
    if (alertView.tag() == ReadMailStamp::kSuccessAlertTag && buttonIndex == 0)
        getAllService();
}

void MyAccountViewController::btnClicked(kit::ui::Button& button)
{
    // The tag is the row's kind, put there by setType. Service rows have no case, as their button
    // is hidden.
    switch (button.tag()) {
    case MyAccountCellView::kStamps:
    case MyAccountCellView::kNoService: return gotoBuyCenter();
    case MyAccountCellView::kGifts: return gotoGiftStore(0);
    case MyAccountCellView::kReadMailStamps: return getReadMailStamp();
    }
}

// Table

int MyAccountViewController::numberOfSectionsInTableView(kit::ui::TableView&) { return m_entries ? 3 : 1; }

// Before the first answer the only section has the two stamp rows. Afterwards section 0 has a row
// for each service, or a single tip row if there are none, section 1 has the gift row and section
// 2 the two stamp rows. These numbers must agree with rowType.
int MyAccountViewController::numberOfRowsInSection(kit::ui::TableView&, int section)
{
    if (!m_entries)
        return 2;
    if (section == kServiceSection)
        return m_entries->empty() ? 1 : int(m_entries->size());
    return section == kGiftSection ? 1 : 2;
}

// kService is returned only when m_entries holds at least one service, which is why callers may
// use m_entries without testing it. The stamp rows go by row number alone, since they sit in
// section 0 before the first answer and in section 2 after it: {0, 1} is first the read-mail row,
// and later, with two services loaded, the second service.
int MyAccountViewController::rowType(kit::ui::IndexPath indexPath) const
{
    if (m_entries && indexPath.section == kServiceSection)
        return m_entries->empty() ? MyAccountCellView::kNoService : MyAccountCellView::kService;
    if (m_entries && indexPath.section == kGiftSection)
        return MyAccountCellView::kGifts;
    return indexPath.row == 0 ? MyAccountCellView::kStamps : MyAccountCellView::kReadMailStamps;
}

double MyAccountViewController::heightForRowAtIndexPath(kit::ui::TableView&, kit::ui::IndexPath)
{
    return AccountDrawing::kRowHeight;
}

double MyAccountViewController::heightForHeaderInSection(kit::ui::TableView&, int) { return AccountDrawing::kHeaderHeight; }

std::shared_ptr<kit::ui::View> MyAccountViewController::viewForHeaderInSection(kit::ui::TableView&, int section)
{
    // The default is the stamp heading: it fits section 0 before the first answer and section 2
    // afterwards.
    const char* key = "account_section_tip_1";
    if (m_entries && section == kServiceSection)
        key = "account_section_tip_0";
    else if (m_entries && section == kGiftSection)
        key = "account_section_tip_2";
    return AccountDrawing::sectionHeader(view()->bounds().width(), kit::localized(key));
}

std::string MyAccountViewController::countText(const char* key) const
{
    // The single space stands in for a count that has not arrived yet.
    return getWholeStringValueForKey(m_stampsDicIfo, key, " ");
}

std::shared_ptr<kit::ui::TableViewCell> MyAccountViewController::cellForRowAtIndexPath(kit::ui::TableView& tableView,
    kit::ui::IndexPath indexPath)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier("MyAccountCell");
    if (!cell) {
        cell = kit::ui::TableViewCell::create(kit::ui::TableViewCellStyle::Default, "MyAccountCell");
        cell->setSelectionStyle(kit::ui::TableViewCellSelectionStyle::None);
        auto rowView = MyAccountCellView::create({ 0, 0, view()->bounds().width(), AccountDrawing::kRowHeight });
        rowView->setTag(kCellViewTag);
        // The handler is attached once, when the cell is made, and serves whatever row the cell
        // shows later, because btnClicked reads the button's current tag. The button is held
        // weakly since it owns this handler and would otherwise keep itself alive.
        rowView->actionBtn()->addTarget(kit::ui::ControlEvent::TouchUpInside,
            [weak = weakSelf<MyAccountViewController>(), button = std::weak_ptr<kit::ui::Button>(rowView->actionBtn())] {
                auto self = weak.lock();
                auto pressed = button.lock();
                if (self && pressed)
                    self->btnClicked(*pressed);
            });
        cell->contentView()->addSubview(rowView);
    }
    auto rowView = std::dynamic_pointer_cast<MyAccountCellView>(cell->contentView()->viewWithTag(kCellViewTag));
    if (!rowView)
        return cell;
    int type = rowType(indexPath);
    // A reused cell still carries the settings of its previous row, so these are set afresh before
    // the kinds make their exceptions. Without that, a stamp row could keep a hidden or disabled
    // button.
    rowView->setHaveLine(type == MyAccountCellView::kStamps);
    rowView->setHiddenBtn(false);
    rowView->actionBtn()->setEnabled(true);
    rowView->setDict(std::nullopt);
    switch (type) {
    case MyAccountCellView::kStamps:
        rowView->setAccountLeftStr(countText("Zelmora_Stamp_Left"));
        break;
    case MyAccountCellView::kReadMailStamps:
        rowView->setAccountLeftStr(countText("ReadMail_Stamp_Left"));
        rowView->setHiddenBtn(true);
        rowView->actionBtn()->setEnabled(!isGotTheReadMailStamp());
        break;
    case MyAccountCellView::kService:
        rowView->setDict(m_entries->at(size_t(indexPath.row)));
        // A line separates services but does not follow the last: with three, rows 0 and 1 get
        // one, and row 2 fails the test 3 < 3.
        rowView->setHaveLine(size_t(indexPath.row) + 1 < m_entries->size());
        rowView->setHiddenBtn(true);
        break;
    case MyAccountCellView::kGifts:
        rowView->setAccountLeftStr(countText("gift"));
        break;
    }
    // Must come after the fields above, because setType uses them to place the button and redraws
    // the row.
    rowView->setType(type);
    return cell;
}

std::optional<std::string> MyAccountViewController::summaryOf(kit::ui::IndexPath indexPath) const
{
    switch (rowType(indexPath)) {
    case MyAccountCellView::kNoService: return std::nullopt;
    case MyAccountCellView::kService: return m_entries->at(size_t(indexPath.row)).desc;
    case MyAccountCellView::kGifts: return kit::localized("account_type_g_summary");
    }
    // Only stamp rows get here, and their row number equals their kind: row 1 gives
    // "account_type_1_summary".
    return kit::localized(kit::format("account_type_%d_summary", indexPath.row));
}

void MyAccountViewController::didSelectRowAtIndexPath(kit::ui::TableView&, kit::ui::IndexPath indexPath)
{
    auto summary = summaryOf(indexPath);
    // The row without a service has no summary, so a tap on it opens nothing.
    if (!summary)
        return;
    m_serviceDetailView->setDetailStr(*summary);
    // Scrolling stays off while the folder is open; the callback passed below turns it on again.
    m_tableView->setScrollEnabled(false);
    m_tableView->openFolderAtIndexPath(indexPath, m_serviceDetailView, {}, {}, [weak = weakSelf<MyAccountViewController>()] {
        if (auto self = weak.lock())
            self->m_tableView->setScrollEnabled(true);
    });
}

} // namespace zelmora
