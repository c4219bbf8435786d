/*
 * Loads the account's sections, shows them in a folding table and routes taps and button presses.
 * Requests go through the action queue and come back to the success or failure callback, which
 * sorts them by catalog; an answer for the account data ends in freshViewWithConnectError, which
 * reloads the table and chooses between rows and placeholder. m_entries feeds the table's
 * callbacks and is replaced only by a reply with retcode 1. Pictures arrive separately, matched to
 * their row by index path, and are kept in the row's product.
 */
#include "Purchase/AccountViewController.h"

#include "Common/EmptyContentView.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Connect/THttpAsyncAction.h"
#include "Extends/NSDictionary+Additions.h"
#include "Handoff/NamedEvents.h"
#include "Modal/ProductInfo.h"
#include "Purchase/AccountCell.h"
#include "Purchase/AccountDrawing.h"
#include "Purchase/PurchaseAccountRequests.h"
#include "Purchase/ReadMailStamp.h"
#include "Purchase/ServiceDetailView.h"

#include "kit/foundation/Localized.h"
#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/FolderTableView.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationItem.h"

namespace zelmora {

namespace {

// A product with this flag is not bought; its type decides what the button does.
constexpr int kNotForSale = -1;

} // namespace

std::shared_ptr<AccountViewController> AccountViewController::create()
{
    return std::make_shared<AccountViewController>(Private {});
}

AccountViewController::AccountViewController(Private)
{
    setTitle(kit::localized("more_account"));
    setAdTag(kScreenCode);
}

// Requests still in the queue end with the page that was waiting for them.
AccountViewController::~AccountViewController() { actionQueue()->stopAllActions(); }

void AccountViewController::viewDidLoad()
{
    ATViewController::viewDidLoad();
    // The closure holds the page weakly, so being registered for purchases does not keep it alive.
    m_successObserver = kit::NotificationCenter::defaultCenter().addObserver(
        kInAppPurchaseManagerTransactionSucceededNotification,
        [weak = weakSelf<AccountViewController>()](const kit::Notification&) {
            if (auto self = weak.lock())
                self->getAccountData();
        });
    m_serviceDetailView = std::make_shared<ServiceDetailView>(kit::ui::Rect { 0, 0, view()->bounds().width(), 0 });
    // The table and placeholder must exist before the first request, as its answer uses both.
    buildTable();
    showWaitingView(kit::localized("connect_loading"));
    getAccountData();
}

void AccountViewController::buildTable()
{
    m_tableView = AccountDrawing::folderTable(*view(), "home_background");
    m_tableView->setDataSource(std::static_pointer_cast<kit::ui::TableViewDataSource>(sharedSelf<AccountViewController>()));
    m_tableView->setDelegate(std::static_pointer_cast<kit::ui::TableViewDelegate>(sharedSelf<AccountViewController>()));
    view()->addSubview(m_tableView);
    // The placeholder becomes a child of the table, so it takes the table's bounds, not its frame.
    m_noContentView = EmptyContentView::initWithFrame(m_tableView->bounds());
    m_noContentView->image()->setImage(kit::ui::Image::imageNamed("coffee"));
    m_noContentView->setAutoresizingMask(
        kit::ui::AutoresizingMask::FlexibleWidth | kit::ui::AutoresizingMask::FlexibleHeight);
    m_noContentView->setHidden(true); // Until the first answer says whether there is anything.
    m_tableView->addSubview(m_noContentView);
}

// Requests

bool AccountViewController::isLoading() const { return !actionQueue()->dicActions().empty(); }

void AccountViewController::send(const PurchaseRequest& request)
{
    (void)actionQueue()->addTAction(request.action(actionDelegate()));
}

void AccountViewController::getAccountData()
{
    // One request at a time: anything in the queue, a stamp request included, makes this return
    // without sending.
    if (isLoading())
        return;
    startWaitingProcess();
    send(PurchaseAccountRequests::getAccountData(PurchaseRequester::current()));
}

void AccountViewController::getReadMailStamp()
{
    // A second press while the first is being answered therefore sends nothing.
    if (isLoading())
        return;
    showWaitingView(kit::localized("connect_loading"));
    send(PurchaseAccountRequests::getReadMailStamp(PurchaseRequester::current(),
        PurchaseAccountRequests::CATALOG_ACCOUNT_STAMP));
}

void AccountViewController::cancelAllActions()
{
    // Picture downloads are tracked apart from the requests, so they need their own cancelling.
    m_imageDownloadsInProgress.cancelAll();
    ATViewController::cancelAllActions();
}

void AccountViewController::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value)
{
    ATViewController::tHttpAsyncActionSucess(catalog, value);
    closeWaitingAlertView();
    switch (catalog) {
    case PurchaseAccountRequests::CATALOG_ACCOUNT_DATA:
        return getAccountDataReturn(value);
    case PurchaseAccountRequests::CATALOG_ACCOUNT_STAMP:
        return getReadMailStampReturn(value);
    }
}

void AccountViewController::tHttpAsyncActionFailed(uint32_t catalog, const std::string& err)
{
    // The action leaves the queue before anything else happens; while it is there, isLoading() is
    // true and a refresh would do nothing.
    actionQueue()->removeFinishedAction(catalog);
    closeWaitingAlertView();
    // Only a failed load of the account data can bring up the placeholder; other failures show an
    // alert and leave the table as it is.
    if (catalog == PurchaseAccountRequests::CATALOG_ACCOUNT_DATA)
        return getAccountDataFailed(err);
    showFailedAlert(err);
}

void AccountViewController::getAccountDataReturn(const kit::Value& value)
{
    auto reply = AccountDataReply::from(value);
    if (reply.retcode == 1) {
        // Pictures on their way belong to the rows being replaced; they would land on new ones.
        m_imageDownloadsInProgress.cancelAll();
        m_entries = std::move(reply.sections);
    } else
        showFailedAlert(kit::localized("account_stamp_get_error"));
    // This runs after a refused reply too: rows from an earlier load stay, and the placeholder
    // appears only if there are none.
    freshViewWithConnectError(false);
}

void AccountViewController::getAccountDataFailed(const std::string& error)
{
    showFailedAlert(error);
    // True asks for the refresh button, which appears only when there are no earlier rows to show.
    freshViewWithConnectError(true);
}

void AccountViewController::getReadMailStampReturn(const kit::Value& value)
{
    const int retcode = ReadMailStampReply::from(value).retcode;
    // The answer of recordIfTaken decides only whether the table is redrawn; the retcode itself
    // chooses between the error text and the success alert.
    if (ReadMailStamp::recordIfTaken(retcode))
        m_tableView->reloadData();
    if (retcode != ReadMailStamp::kTaken)
        return showFailedAlert(ReadMailStamp::errorText(retcode));
    ReadMailStamp::successAlert(
        std::static_pointer_cast<kit::ui::AlertViewDelegate>(sharedSelf<AccountViewController>()))
        ->show();
}

void AccountViewController::clickedButtonAtIndex(kit::ui::AlertView& alertView, int buttonIndex)
{
    // The tag tells the success alert from others that report here. Its first button reloads the
    // account, so the rows show what the service now holds.
    if (alertView.tag() == ReadMailStamp::kSuccessAlertTag && buttonIndex == 0)
        getAccountData();
}

// What is shown

void AccountViewController::freshViewWithConnectError(bool error)
{
    // Set on each pass, so that a refresh button left by an earlier failure goes away; the error
    // branch below puts it back if needed.
    setExchangeButton();
    m_tableView->reloadData();
    // Rows win over an error: after a failed reload the old ones stay, and the exchange button
    // with them.
    if (!m_entries.empty()) {
        m_noContentView->setHidden(true);
        m_tableView->setSeparatorStyle(kit::ui::TableViewCellSeparatorStyle::SingleLine);
        return;
    }
    if (error) {
        showPlaceholder("connect_err_list", "no_connect");
        setRefreshButton();
    } else {
        showPlaceholder("account_stamp_get_error", "search_no_result");
    }
    m_tableView->setSeparatorStyle(kit::ui::TableViewCellSeparatorStyle::None);
}

void AccountViewController::showPlaceholder(const char* textKey, const char* image)
{
    m_noContentView->text()->setText(kit::localized(textKey));
    m_noContentView->image()->setImage(kit::ui::Image::imageNamed(image));
    m_noContentView->setHidden(false);
}

void AccountViewController::setExchangeButton()
{
    // The page holds its navigation item, and through it the button and this closure; a strong
    // capture would close the ring and keep the page from being freed.
    navigationItem()->setRightBarButtonItem(kit::ui::BarButtonItem::create(kit::localized("service_for"),
        kit::ui::BarButtonItemStyle::Plain, [weak = weakSelf<AccountViewController>()](kit::ui::BarButtonItem&) {
            if (auto self = weak.lock())
                self->gotoExchangeServiceCenter();
        }));
}

void AccountViewController::setRefreshButton()
{
    navigationItem()->setRightBarButtonItem(kit::ui::BarButtonItem::create(kit::ui::BarButtonSystemItem::Refresh,
        [weak = weakSelf<AccountViewController>()](kit::ui::BarButtonItem&) {
            if (auto self = weak.lock())
                self->getAccountData();
        }));
}

// Table

const AccountRowModel* AccountViewController::rowAt(kit::ui::IndexPath indexPath) const
{
    // An index path may date from before a reload, for instance with a late picture, so both parts
    // are checked against the current lists: with two sections, section 2 gives null. The pointer
    // returned belongs to m_entries and must not be kept past its replacement.
    if (indexPath.section < 0 || size_t(indexPath.section) >= m_entries.size())
        return nullptr;
    const auto& list = m_entries[size_t(indexPath.section)].list;
    if (indexPath.row < 0 || size_t(indexPath.row) >= list.size())
        return nullptr;
    return list[size_t(indexPath.row)].get();
}

int AccountViewController::numberOfRowsInSection(kit::ui::TableView&, int section)
{
    return section >= 0 && size_t(section) < m_entries.size() ? int(m_entries[size_t(section)].list.size()) : 0;
}

double AccountViewController::heightForRowAtIndexPath(kit::ui::TableView&, kit::ui::IndexPath)
{
    return AccountDrawing::kRowHeight;
}

double AccountViewController::heightForHeaderInSection(kit::ui::TableView&, int) { return AccountDrawing::kHeaderHeight; }

std::shared_ptr<kit::ui::View> AccountViewController::viewForHeaderInSection(kit::ui::TableView&, int section)
{
    if (section < 0 || size_t(section) >= m_entries.size())
        return nullptr;
    return AccountDrawing::sectionHeader(view()->bounds().width(), m_entries[size_t(section)].name);
}

std::shared_ptr<kit::ui::TableViewCell> AccountViewController::cellForRowAtIndexPath(kit::ui::TableView& tableView,
    kit::ui::IndexPath indexPath)
{
    // Unlike rowAt, at() throws on a bad index; the section and row counts reported above are what
    // keep the table within range.
    const auto& row = m_entries.at(size_t(indexPath.section)).list.at(size_t(indexPath.row));
    auto cell = tableView.dequeueReusableCell<AccountCell>("AccountCell");
    if (!cell) {
        // Size, delegate and selection style are set once, when a cell is made; a reused cell
        // keeps them.
        cell = AccountCell::initWithStyle(kit::ui::TableViewCellStyle::Default, "AccountCell", row,
            { tableView.bounds().width(), AccountDrawing::kRowHeight });
        cell->cellView()->setDelegate(std::static_pointer_cast<AccountCellViewDelegate>(sharedSelf<AccountViewController>()));
        cell->setSelectionStyle(kit::ui::TableViewCellSelectionStyle::None);
    }
    // Needed for reused cells as well, which still hold the row they showed last.
    cell->cellView()->setRowModel(row);
    // A loaded picture stays in the product, so scrolling back to the row does not fetch it again.
    if (!row->product->image)
        startIconDownload(*row, indexPath);
    return cell;
}

void AccountViewController::didSelectRowAtIndexPath(kit::ui::TableView&, kit::ui::IndexPath indexPath)
{
    const auto* row = rowAt(indexPath);
    if (!row)
        return;
    // One detail view serves all rows, so its text is set before the folder opens with it.
    m_serviceDetailView->setDetailStr(row->product->desc);
    m_tableView->setScrollEnabled(false);
    // The last closure gives scrolling back; without it the table would stay locked after the
    // first tap.
    m_tableView->openFolderAtIndexPath(indexPath, m_serviceDetailView, {}, {}, [weak = weakSelf<AccountViewController>()] {
        if (auto self = weak.lock())
            self->m_tableView->setScrollEnabled(true);
    });
}

// Actions

void AccountViewController::accountCellViewGo(AccountCellView& cellView)
{
    if (!cellView.rowModel())
        return;
    // A shared pointer of its own keeps the product alive even if the rows are replaced during the
    // calls below.
    auto product = cellView.rowModel()->product;
    // The flag is tested before the type: a "gift" with flag 0 is bought like any other product.
    // With flag -1, a type not named below does nothing.
    if (product->flag != kNotForSale)
        return beginPurchase(product, 0, 0);
    if (product->type == "stamp")
        gotoBuyCenter();
    else if (product->type == "stampread")
        getReadMailStamp();
    else if (product->type == "gift")
        gotoGiftStore(0);
}

// Pictures

void AccountViewController::startIconDownload(const AccountRowModel& row, kit::ui::IndexPath indexPath)
{
    m_imageDownloadsInProgress.start(*m_tableView, indexPath, row.product->picurl,
        std::static_pointer_cast<ImageDownloaderDelegate>(sharedSelf<AccountViewController>()));
}

void AccountViewController::loadImagesForOneScreenRows()
{
    if (m_entries.empty())
        return;
    // Gives visible rows another try when they still lack a picture, such as after a failed
    // download.
    for (const auto& indexPath : m_tableView->indexPathsForVisibleRows()) {
        const auto* row = rowAt(indexPath);
        if (row && !row->product->image)
            startIconDownload(*row, indexPath);
    }
}

void AccountViewController::scrollViewDidEndDragging(kit::ui::ScrollView&, bool willDecelerate)
{
    // If the table is still going to glide, loading waits for scrollViewDidEndDecelerating, when
    // the rows on screen are settled.
    if (!willDecelerate)
        loadImagesForOneScreenRows();
}

void AccountViewController::scrollViewDidEndDecelerating(kit::ui::ScrollView&) { loadImagesForOneScreenRows(); }

void AccountViewController::appImageDidLoadWithIndexPath(const std::shared_ptr<kit::ui::Image>& image,
    kit::ui::IndexPath indexPath)
{
    // Struck off before the row is looked up, so the entry goes even when the row no longer
    // exists.
    m_imageDownloadsInProgress.finished(indexPath);
    const auto* row = rowAt(indexPath);
    if (!row)
        return;
    row->product->image = image;
    // A row out of sight may have no cell; its picture then waits in the product until the row is
    // built. For a visible one, setting the same model again makes the view redraw with the
    // picture.
    if (auto cell = std::dynamic_pointer_cast<AccountCell>(m_tableView->cellForRowAtIndexPath(indexPath)))
        cell->cellView()->setRowModel(cell->cellView()->rowModel());
}

void AccountViewController::appImageLoadFailedWithIndexPath(const std::string&, kit::ui::IndexPath indexPath)
{
    // The product's picture stays empty, which is what lets a later scroll or rebuild of the row
    // try again.
    m_imageDownloadsInProgress.finished(indexPath);
}

} // namespace zelmora
