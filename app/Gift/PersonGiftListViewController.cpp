/*
 * Pages through gift records, received or sent, and shows them with an optional "more" row at the
 * end. m_pageIndex and m_dataSource move together: page 1 replaces the records and later pages
 * append to them. Replies come back through the two tHttpAsyncAction methods, which sort them by
 * catalog into list pages and mail permissions. Avatars and gift animations load per row, only
 * while the table is at rest, and their downloaders are keyed by row number, so they must be
 * cancelled before the rows change meaning. New screens are pushed through the parent, which is
 * held weakly.
 */
#include "Gift/PersonGiftListViewController.h"

#include "Common/EmptyContentView.h"
#include "Common/ShareData.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Custom/LoadMoreCell.h"
#include "Extends/NSDictionary+Additions.h"
#include "Gift/GiftPlaceholder.h"
#include "Gift/GiftRecordCell.h"
#include "Gift/GiftRequests.h"
#include "Gift/MyGiftViewController.h"
#include "Gift/UserGiftInfo.h"
#include "Handoff/AppDelegateServices.h"
#include "Handoff/ScreenRequest.h"
#include "Modal/Gift.h"

#include "kit/foundation/Localized.h"
#include "kit/foundation/Value.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"

namespace zelmora {

namespace {

constexpr const char* kPersonGiftCellId = "PersonReciveCellIndentifier";
constexpr const char* kPersonGiftListMoreCellId = "loadMoreCell";

} // namespace

// The direction is fixed for the list's life: it picks the request, the buttons on the cells, the
// profile that opens and the text for an empty list.
std::shared_ptr<PersonGiftListViewController> PersonGiftListViewController::create(bool received,
    std::weak_ptr<MyGiftViewController> parent)
{
    auto list = std::make_shared<PersonGiftListViewController>(Private {}, received);
    list->m_parentHomeViewCtr = std::move(parent);
    return list;
}

PersonGiftListViewController::PersonGiftListViewController(Private, bool received)
    : m_received(received)
{
}

// Inside a destructor this virtual call reaches this class's own version, so the image downloaders
// are stopped as well as the requests.
PersonGiftListViewController::~PersonGiftListViewController()
{
    cancelAllActions();
}

void PersonGiftListViewController::viewDidLoad()
{
    RefreshTableViewController::viewDidLoad();
    auto screen = kit::ui::Screen::mainScreen().bounds();
    m_noContentView = GiftPlaceholder::make(screen.width(), screen.height(), "coffee.png");
    m_noContentView->setHidden(true);
    tableView()->addSubview(m_noContentView);
    tableView()->setSeparatorColor(kit::ui::Color::clear());
    tableView()->setBackgroundColor(kit::ui::Color::clear());
    cancelAllActions();
    m_pageIndex = 1;
    showWaitingView(std::nullopt);
    getReciveGift();
}

// True while the queue holds any action at all, so a pending mail permission check also holds back
// the loading of more records.
bool PersonGiftListViewController::isLoading() const
{
    return !actionQueue()->dicActions().empty();
}

void PersonGiftListViewController::getReciveGift()
{
    auto requester = GiftRequester::current();
    auto request = m_received ? GiftRequests::receivedGifts(requester, m_pageIndex)
                              : GiftRequests::sentGifts(requester, m_pageIndex);
    (void)actionQueue()->addTAction(request.action(actionDelegate()));
}

// Pull to refresh: back to page 1, with the running request and downloads cancelled first, so that
// an older page or a picture for an old row number does not land in the new list.
void PersonGiftListViewController::reloadTableViewDataSource()
{
    RefreshTableViewController::reloadTableViewDataSource();
    m_pageIndex = 1;
    cancelAllActions();
    getReciveGift();
}

void PersonGiftListViewController::loadMoreTableViewDataSource()
{
    // The "more" cell exists only after the table has asked for that row, and m_showLoadMore says
    // whether the last page promised more. Checking isLoading keeps a second tap from skipping a
    // page.
    if (isLoading() || !m_moreCell || !m_showLoadMore)
        return;
    m_moreCell->doLoading();
    ++m_pageIndex;
    getReciveGift();
}

bool PersonGiftListViewController::egoRefreshTableHeaderDataSourceIsLoading(EGORefreshTableHeaderView&)
{
    bool loading = isLoading(); // These lists are never edited.
    setReloading(loading);
    return loading;
}

void PersonGiftListViewController::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value)
{
    RefreshTableViewController::tHttpAsyncActionSucess(catalog, value);
    closeWaitingAlertView();
    if (catalog == GiftRequests::CATALOG_RECORDS)
        getReceiveGiftsReturn(value);
    else if (catalog == GiftRequests::CATALOG_MAIL_PERMISSION)
        getSendMailPermissionsReturn(value);
}

// The finished action is taken off the queue here, or isLoading would go on reporting a request
// under way.
void PersonGiftListViewController::tHttpAsyncActionFailed(uint32_t catalog, const std::string& err)
{
    actionQueue()->removeFinishedAction(catalog);
    closeWaitingAlertView();
    if (catalog == GiftRequests::CATALOG_RECORDS)
        return getReceiveGiftsFailed(err);
    if (catalog == GiftRequests::CATALOG_MAIL_PERMISSION) {
        kit::ui::Application::sharedApplication().setNetworkActivityIndicatorVisible(false);
        showFailedAlert(err);
    }
}

void PersonGiftListViewController::getReceiveGiftsReturn(const kit::Value& reply)
{
    doneLoadingTableViewData();
    // loadMoreTableViewDataSource has already counted up, so a refused page is counted back:
    // asking for page 3 and being refused returns to 2, and the next try asks for 3 again. Page 1
    // has nothing to go back to.
    if (getIntValueForKey(reply, "retcode", 0) < 1) {
        if (m_pageIndex != 1)
            --m_pageIndex;
        return freshViewWithConnectError(false);
    }
    // Old records are dropped only now that the new first page is in hand, so a failed refresh
    // keeps what was shown.
    if (m_pageIndex == 1)
        m_dataSource.clear();
    // A missing datafinish reads as 0 and so means that more pages follow.
    m_showLoadMore = getIntValueForKey(reply, "datafinish", 0) == 0;
    if (m_moreCell)
        m_moreCell->finishedLoad();
    for (const auto& item : getArrayValueForKey(reply, "data", kit::Value::array())) {
        // Entries that are not objects are skipped, so a page may add fewer rows than it has
        // entries.
        if (item.is_object())
            m_dataSource.push_back(UserGiftInfo::initWithMyGiftDictionary(item));
    }
    freshViewWithConnectError(false);
}

void PersonGiftListViewController::getReceiveGiftsFailed(const std::string& error)
{
    showFailedAlert(error);
    doneLoadingTableViewData();
    if (m_moreCell)
        m_moreCell->finishedLoad();
    freshViewWithConnectError(true);
}

// Call it after any change to m_dataSource: it reloads the table and then picks between records
// with separator lines and the placeholder without them.
void PersonGiftListViewController::freshViewWithConnectError(bool connectError)
{
    tableView()->reloadData();
    if (!m_dataSource.empty()) {
        m_noContentView->setHidden(true);
        tableView()->setSeparatorStyle(kit::ui::TableViewCellSeparatorStyle::SingleLine);
        return;
    }
    const char* empty = m_received ? "more_gift_receive_empty" : "more_gift_send_empty";
    GiftPlaceholder::show(*m_noContentView, connectError, empty, "search_no_result.png");
    tableView()->setSeparatorStyle(kit::ui::TableViewCellSeparatorStyle::None);
}

// Rows

int PersonGiftListViewController::numberOfRowsInSection(kit::ui::TableView&, int)
{
    // With 25 records and more to come there are 26 rows, and row 25 is the "more" row. The other
    // table methods know it by its index not being below the record count.
    return int(m_dataSource.size()) + (m_showLoadMore ? 1 : 0);
}

double PersonGiftListViewController::heightForRowAtIndexPath(kit::ui::TableView&, kit::ui::IndexPath indexPath)
{
    return size_t(indexPath.row) < m_dataSource.size() ? kRowHeight : kMoreRowHeight;
}

std::shared_ptr<kit::ui::TableViewCell>
PersonGiftListViewController::cellForRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath)
{
    if (size_t(indexPath.row) >= m_dataSource.size()) {
        // One "more" cell is made and kept, so doLoading and finishedLoad can reach it outside
        // this method. Each build ends its loading state, which also covers a page that was
        // refused.
        if (!m_moreCell) {
            m_moreCell = LoadMoreCell::initWithStyle(kit::ui::TableViewCellStyle::Default, kPersonGiftListMoreCellId);
            m_moreCell->setBackgroundColor(kit::ui::Color::clear());
        }
        m_moreCell->finishedLoad();
        return m_moreCell;
    }
    auto cell = tableView.dequeueReusableCell<GiftRecordCell>(kPersonGiftCellId);
    if (!cell) {
        cell = GiftRecordCell::create(kPersonGiftCellId, m_received);
        auto weak = weakSelf<PersonGiftListViewController>();
        // Turns a member function into a button handler. Both captures are weak: the button holds
        // the closure, so a strong button would own itself, and a strong list would be kept alive
        // by its own cells.
        auto on = [weak](void (PersonGiftListViewController::*action)(kit::ui::Button&),
                      std::weak_ptr<kit::ui::Button> button) {
            return [weak, action, button] {
                auto self = weak.lock();
                auto pressed = button.lock();
                if (self && pressed)
                    ((*self).*action)(*pressed);
            };
        };
        // Handlers are attached once per cell and look up the row from the button's tag when
        // pressed, so they stay right after the cell is recycled for another record.
        cell->avatarButton()->addTarget(kit::ui::ControlEvent::TouchUpInside,
            on(&PersonGiftListViewController::avatarBtnDown, cell->avatarButton()));
        if (m_received) {
            cell->sendGiftButton()->addTarget(kit::ui::ControlEvent::TouchUpInside,
                on(&PersonGiftListViewController::sendGift, cell->sendGiftButton()));
            cell->sendMailButton()->addTarget(kit::ui::ControlEvent::TouchUpInside,
                on(&PersonGiftListViewController::sendMail, cell->sendMailButton()));
        }
    }
    cell->setRecord(m_dataSource[size_t(indexPath.row)], indexPath.row);
    // While the table moves, downloads wait; the scroll callbacks ask again for the visible rows
    // once a drag ends without gliding on.
    if (!tableView.isDragging() && !tableView.isDecelerating())
        startMissingImages(indexPath.row);
    return cell;
}

void PersonGiftListViewController::didSelectRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (size_t(indexPath.row) >= m_dataSource.size())
        return loadMoreTableViewDataSource();
    const auto& record = m_dataSource[size_t(indexPath.row)];
    // The profile to open is the other party: the sender in the received list, the receiver in the
    // sent one.
    record->uid = m_received ? record->fromUid : record->toUid;
    openProfile(record, adTag());
    tableView.reloadRowsAtIndexPaths({ indexPath }, kit::ui::TableViewRowAnimation::None);
}

void PersonGiftListViewController::avatarBtnDown(kit::ui::Button& button)
{
    if (button.tag() < 0 || size_t(button.tag()) >= m_dataSource.size())
        return;
    openProfile(m_dataSource[size_t(button.tag())], m_received ? kReceivedAvatarEntrance : kSentAvatarEntrance);
}

// Does nothing once the parent screen is gone, since this list's view only sits inside the parent
// and the parent does the pushing.
void PersonGiftListViewController::openProfile(const std::shared_ptr<UserGiftInfo>& record, int32_t entrance)
{
    ScreenRequest request("UserInfoViewController");
    request.comeFrom = uint32_t(entrance);
    request.member = record;
    if (auto parent = m_parentHomeViewCtr.lock())
        parent->pushScreen(std::move(request));
}

// Answering a received gift

void PersonGiftListViewController::sendGift(kit::ui::Button& button)
{
    // A tag below the base gives a negative number, which becomes a huge size_t and fails the
    // range check, so one comparison covers both ends.
    size_t row = size_t(button.tag() - GiftRecordCell::kSendGiftTagBase);
    if (row >= m_dataSource.size())
        return;
    m_whriteToUser = m_dataSource[row];
    if (auto parent = m_parentHomeViewCtr.lock())
        parent->showGiftIntercept(m_whriteToUser->fromUid);
}

void PersonGiftListViewController::sendMail(kit::ui::Button& button)
{
    // A uid of 0 means nobody is signed in; the login view comes up instead, and the tap is not
    // taken up again afterwards.
    if (ShareData::sharedInstance().currentUid() == 0) {
        if (auto services = AppDelegateServices::current())
            services->switchToLoginView(unsigned(adTag()));
        return;
    }
    size_t row = size_t(button.tag() - GiftRecordCell::kSendMailTagBase);
    if (row >= m_dataSource.size())
        return;
    // Kept in a member because the mail screen opens only after the permission reply, which needs
    // the same record.
    m_whriteToUser = m_dataSource[row];
    m_whriteToUser->uid = m_whriteToUser->fromUid;
    getSendMailPermissions();
}

void PersonGiftListViewController::getSendMailPermissions()
{
    if (!m_whriteToUser)
        return;
    showWaitingView(std::nullopt);
    auto request = GiftRequests::mailPermission(GiftRequester::current(), m_whriteToUser->fromUid,
        createMailSrcWithEntrance(adTag()));
    (void)actionQueue()->addTAction(request.action(actionDelegate()));
}

void PersonGiftListViewController::getSendMailPermissionsReturn(const kit::Value& reply)
{
    // A missing retcode reads as -1 and counts as a refusal. Zero and above let the mail screen
    // open, and the code is handed on to it.
    int retcode = getIntValueForKey(reply, "retcode", -1);
    if (retcode < 0)
        return showFailedAlert(getStringValueForKey(reply, "msg", kit::localized("send_mail_err")));
    if (auto services = AppDelegateServices::current())
        services->openWriteMailViewToUser(m_whriteToUser, retcode, unsigned(adTag()));
}

// Images

void PersonGiftListViewController::startMissingImages(int row)
{
    // Also turns away the "more" row, whose index equals the record count and which
    // loadImagesForOnscreenRows passes along with the others.
    if (row < 0 || size_t(row) >= m_dataSource.size())
        return;
    const auto& record = m_dataSource[size_t(row)];
    kit::ui::IndexPath indexPath { 0, row };
    if (!record->avatarImage)
        startIconDownload(record, indexPath);
    if (record->gifFrames.empty())
        startGifDownload(record->gift->picurl, indexPath);
}

void PersonGiftListViewController::loadImagesForOnscreenRows()
{
    for (const auto& indexPath : tableView()->indexPathsForVisibleRows())
        startMissingImages(indexPath.row);
}

void PersonGiftListViewController::scrollViewDidEndDragging(kit::ui::ScrollView& scrollView, bool willDecelerate)
{
    RefreshTableViewController::scrollViewDidEndDragging(scrollView, willDecelerate);
    // A drag that glides on is still moving, so only one that stops dead loads pictures here.
    if (!willDecelerate)
        loadImagesForOnscreenRows();
}

void PersonGiftListViewController::startIconDownload(const std::shared_ptr<UserGiftInfo>& record,
    kit::ui::IndexPath indexPath)
{
    if (reloading() || m_downloadProgress.count(indexPath.row))
        return;
    auto downloader = IconDownloader::create();
    downloader->setUserInfo(record);
    downloader->setIndexPathInTableView(indexPath);
    downloader->setDelegate(
        std::static_pointer_cast<IconDownloaderDelegate>(sharedSelf<PersonGiftListViewController>()));
    m_downloadProgress[indexPath.row] = downloader;
    downloader->startDownload();
}

void PersonGiftListViewController::startGifDownload(const std::string& url, kit::ui::IndexPath indexPath)
{
    // The map entry keeps a row from being asked for twice; rows reached during a refresh are left
    // alone, as their numbers are about to change.
    if (reloading() || url.empty() || m_downloadGifProgress.count(indexPath.row))
        return;
    auto downloader = GifImageDownloader::create();
    // The tag brings the row back to gifImageDidLoadWithTag, which has no index path to go by.
    downloader->setTag(uint32_t(indexPath.row));
    downloader->setGifDelegate(
        std::static_pointer_cast<GifImageDownloaderDelegate>(sharedSelf<PersonGiftListViewController>()));
    m_downloadGifProgress[indexPath.row] = downloader;
    downloader->startDownload(url);
}

void PersonGiftListViewController::appImageDidLoad(kit::ui::IndexPath indexPath)
{
    if (auto cell = std::dynamic_pointer_cast<GiftRecordCell>(tableView()->cellForRowAtIndexPath(indexPath)))
        cell->redisplay();
}

void PersonGiftListViewController::gifImageDidLoadWithTag(const ImageList& images, double duration, uint32_t tag)
{
    if (tag >= m_dataSource.size())
        return;
    // The frames go to the record rather than the cell, so a row that has scrolled off shows them
    // when it returns; a cell on screen is redrawn at once.
    m_dataSource[tag]->gifFrames = images;
    m_dataSource[tag]->gifAnimationTime = float(duration);
    if (auto cell = std::dynamic_pointer_cast<GiftRecordCell>(tableView()->cellForRowAtIndexPath({ 0, int(tag) })))
        cell->redisplay();
}

void PersonGiftListViewController::gifImageLoadFailedWithTag(const std::string&, uint32_t tag)
{
    // With the entry gone, the row may try again the next time it is built or scrolling stops.
    m_downloadGifProgress.erase(int(tag));
}

// Emptying the maps matters as much as cancelling: an entry left behind would stop the new record
// in that row from loading its picture.
void PersonGiftListViewController::cancelImageDownloadActions()
{
    for (auto& [row, downloader] : m_downloadProgress)
        downloader->cancelDownload();
    m_downloadProgress.clear();
    for (auto& [row, downloader] : m_downloadGifProgress)
        downloader->cancelDownload();
    m_downloadGifProgress.clear();
}

void PersonGiftListViewController::cancelAllActions()
{
    RefreshTableViewController::cancelAllActions();
    cancelImageDownloadActions();
}

void PersonGiftListViewController::didReceiveMemoryWarning()
{
    // Cancelling comes first, so that the maps are empty when the reload rebuilds the visible rows
    // and asks for their pictures again. The records themselves stay; only avatars and frames are
    // let go.
    cancelAllActions();
    for (auto& record : m_dataSource) {
        record->avatarImage.reset();
        record->gifFrames.clear();
    }
    if (isViewLoaded())
        tableView()->reloadData();
    RefreshTableViewController::didReceiveMemoryWarning();
}

} // namespace zelmora
