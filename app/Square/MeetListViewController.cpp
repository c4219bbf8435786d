/*
 * Pages through past meets in a table and keeps m_pageIndex, m_entriesList and the request queue
 * in step. A refresh or load-more sets the page number first and then asks for it; the reply comes
 * back through the tHttpAsyncAction handlers, which take the finished action off the queue before
 * the list is changed. A page 1 reply replaces the rows and a later one is appended, while a
 * failure steps the number back. Avatar downloads run beside this, tied to row positions, and are
 * cancelled when page 1 is asked for again.
 */
#include "Square/MeetListViewController.h"

#include "Common/EmptyContentView.h"
#include "Common/ShareData.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Custom/EGORefreshTableHeaderView.h"
#include "Custom/LoadMoreCell.h"
#include "Custom/UserInfoCell.h"
#include "Handoff/MemberScreens.h"
#include "Modal/UserInfo.h"
#include "Square/MeetReply.h"
#include "Square/SquareRequests.h"

#include "kit/foundation/Localized.h"
#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"

namespace zelmora {

namespace {

constexpr const char* kMeetListUserInfoCellId = "userInfoCell";
constexpr const char* kMeetListMoreCellId = "loadMoreCell";
constexpr double kFailureTipSeconds = 1.0;

} // namespace

std::shared_ptr<MeetListViewController> MeetListViewController::create()
{
    return std::make_shared<MeetListViewController>();
}

MeetListViewController::MeetListViewController()
{
    setTitle(kit::localized("more_meet_recodefate"));
}

MeetListViewController::~MeetListViewController()
{
    // A virtual call from a destructor resolves to this class's own version, so the avatar
    // downloads are cancelled along with what the base class cancels.
    cancelAllActions();
}

void MeetListViewController::viewDidLoad()
{
    RefreshTableViewController::viewDidLoad();
    refreshHeaderView()->setTopInSet(kTopInSet7);
    tableView()->setSeparatorStyle(kit::ui::TableViewCellSeparatorStyle::None);
    auto screen = kit::ui::Screen::mainScreen().bounds();
    m_noContentView = EmptyContentView::initWithFrame({ 0, 0, screen.width(), screen.height() });
    m_noContentView->image()->setImage(kit::ui::Image::imageNamed("coffee.png"));
    m_noContentView->setHidden(true);
    tableView()->addSubview(m_noContentView);
    m_pageIndex = 1;
    m_showLoadMore = true;
    showWaitingView(std::nullopt);
    getMeetListData();
}

void MeetListViewController::getMeetListData()
{
    auto requester = SquareRequester::current();
    if (requester.uid == 0)
        return;
    (void)actionQueue()->addTAction(SquareRequests::meetList(requester, m_pageIndex).action(actionDelegate()));
}

// Anything in the queue counts as loading, so a finished action must be removed there before
// load-more can ask for another page.
bool MeetListViewController::isLoading() const
{
    return !actionQueue()->dicActions().empty();
}

void MeetListViewController::reloadTableViewDataSource()
{
    RefreshTableViewController::reloadTableViewDataSource();
    reloadFocusUsers();
}

void MeetListViewController::reloadFocusUsers()
{
    // Cancelling comes first, or a page still on its way could answer while m_pageIndex is 1 and
    // replace the list. The old members stay in the list until the new reply arrives.
    cancelAllActions();
    m_showLoadMore = false;
    m_pageIndex = 1;
    getMeetListData();
}

void MeetListViewController::loadMoreTableViewDataSource()
{
    // One page at a time: a second tap during a request would raise the number twice and skip a
    // page.
    if (isLoading() || !m_moreCell || !m_showLoadMore)
        return;
    m_moreCell->doLoading();
    ++m_pageIndex;
    getMeetListData();
}

// Answers from the queue and copies the answer to the reloading flag, which startIconDownload
// checks before fetching a picture.
bool MeetListViewController::egoRefreshTableHeaderDataSourceIsLoading(EGORefreshTableHeaderView&)
{
    bool loading = isLoading();
    setReloading(loading);
    return loading;
}

// Undoes the step made before a request. If page 3 fails, the number returns to 2 and the next
// load-more asks for 3 again; page 1 has nothing before it and stays.
void MeetListViewController::stepPageBack()
{
    if (m_pageIndex > 1)
        --m_pageIndex;
}

void MeetListViewController::getMeetListReturn(const kit::Value& value)
{
    doneLoadingTableViewData();
    // Page 1 clears the list before the retcode is checked, so a refused refresh ends with the
    // empty notice. Downloads go too, since their index paths mean the old rows.
    if (m_pageIndex == 1) {
        m_entriesList.clear();
        m_avatars.cancelImageDownloadActions();
    }
    auto reply = MeetListReply::read(value);
    if (reply.retcode < 1) {
        stepPageBack();
        return freshViewWithConnectError(false);
    }
    m_showLoadMore = !reply.dataFinished;
    if (m_moreCell)
        m_moreCell->finishedLoad();
    m_entriesList.insert(m_entriesList.end(), reply.members.begin(), reply.members.end());
    freshViewWithConnectError(false);
}

// Unlike a refused page 1, a failed request leaves the rows loaded so far in place and shows the
// error as a one-second tip.
void MeetListViewController::getMeetListFailed(const std::string& error)
{
    doneLoadingTableViewData();
    stepPageBack();
    if (m_moreCell)
        m_moreCell->finishedLoad();
    kit::ui::Application::sharedApplication().setNetworkActivityIndicatorVisible(false);
    tableView()->reloadData();
    showWaitingAlertView(error, kTipWarning, kFailureTipSeconds);
}

void MeetListViewController::freshViewWithConnectError(bool connectError)
{
    tableView()->reloadData();
    tableView()->setSeparatorStyle(kit::ui::TableViewCellSeparatorStyle::None);
    if (!m_entriesList.empty())
        return m_noContentView->setHidden(true);
    m_noContentView->text()->setText(kit::localized(connectError ? "connect_err_list" : "more_meet_empty"));
    m_noContentView->image()->setImage(
        kit::ui::Image::imageNamed(connectError ? "no_connect.png" : "search_no_result.png"));
    m_noContentView->setHidden(false);
}

// Rows

int MeetListViewController::numberOfRowsInSection(kit::ui::TableView&, int)
{
    // An empty list has no load-more row either. Ten members with more to come give 11 rows, and
    // row 10 is the load-more row, which the other row methods recognise by its index lying past
    // the list.
    if (m_entriesList.empty())
        return 0;
    return int(m_entriesList.size()) + (m_showLoadMore ? 1 : 0);
}

double MeetListViewController::heightForRowAtIndexPath(kit::ui::TableView&, kit::ui::IndexPath indexPath)
{
    return size_t(indexPath.row) < m_entriesList.size() ? kMemberRowHeight : kMoreRowHeight;
}

std::shared_ptr<kit::ui::TableViewCell> MeetListViewController::cellForRowAtIndexPath(kit::ui::TableView& tableView,
    kit::ui::IndexPath indexPath)
{
    if (size_t(indexPath.row) >= m_entriesList.size()) {
        if (!m_moreCell)
            m_moreCell = LoadMoreCell::initWithStyle(kit::ui::TableViewCellStyle::Default, kMeetListMoreCellId);
        m_moreCell->finishedLoad();
        return m_moreCell;
    }
    auto cell = tableView.dequeueReusableCell<UserInfoCell>(kMeetListUserInfoCellId);
    if (!cell) {
        cell = UserInfoCell::create(kit::ui::TableViewCellStyle::Default, kMeetListUserInfoCellId);
        cell->setType(kMeetRowStyle);
        cell->createLayout();
        // Attached once, when the cell is made; the tag set below on each use tells the handler
        // the current row of a recycled cell. The weak pointer keeps the cell from holding the
        // controller that shows it.
        cell->sendFate()->addTarget(kit::ui::ControlEvent::TouchUpInside,
            [weak = weakSelf<MeetListViewController>()](kit::ui::Control& sender) {
                if (auto self = weak.lock())
                    self->sendGift(sender);
            });
    }
    cell->sendFate()->setTag(indexPath.row);
    const auto& member = m_entriesList[size_t(indexPath.row)];
    cell->setUserInfo(member);
    // Moving rows get no download; loadImagesForOnscreenRows catches up when scrolling ends.
    if (!tableView.isDragging() && !tableView.isDecelerating() && !member->avatarImage)
        startIconDownload(member, indexPath);
    return cell;
}

void MeetListViewController::didSelectRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath)
{
    if (size_t(indexPath.row) >= m_entriesList.size())
        return loadMoreTableViewDataSource();
    tableView.deselectRowAtIndexPath(indexPath, true);
    auto request = MemberScreens::profile(m_entriesList[size_t(indexPath.row)], 0);
    request.comeFrom.reset(); // The profile page keeps its own entrance code.
    pushRegisteredScreen(std::move(request));
}

void MeetListViewController::sendGift(kit::ui::Control& sender)
{
    // The tag may be older than the list, which can shrink on a refresh, so it is checked before
    // use.
    if (sender.tag() < 0 || size_t(sender.tag()) >= m_entriesList.size())
        return;
    showGiftIntercept(m_entriesList[size_t(sender.tag())]->uid);
}

// Avatars

std::weak_ptr<IconDownloaderDelegate> MeetListViewController::downloadDelegate()
{
    return std::static_pointer_cast<IconDownloaderDelegate>(sharedSelf<MeetListViewController>());
}

void MeetListViewController::startIconDownload(const std::shared_ptr<UserInfo>& user, kit::ui::IndexPath forIndexPath)
{
    if (!reloading())
        m_avatars.startIconDownload(user, forIndexPath, downloadDelegate());
}

void MeetListViewController::loadImagesForOnscreenRows()
{
    for (const auto& indexPath : tableView()->indexPathsForVisibleRows()) {
        if (size_t(indexPath.row) < m_entriesList.size() && !m_entriesList[size_t(indexPath.row)]->avatarImage)
            startIconDownload(m_entriesList[size_t(indexPath.row)], indexPath);
    }
}

void MeetListViewController::scrollViewDidEndDragging(kit::ui::ScrollView& scrollView, bool willDecelerate)
{
    RefreshTableViewController::scrollViewDidEndDragging(scrollView, willDecelerate);
    // When the table still glides, the end of the deceleration loads the pictures instead.
    if (!willDecelerate)
        loadImagesForOnscreenRows();
}

void MeetListViewController::appImageDidLoad(kit::ui::IndexPath indexPath)
{
    m_avatars.appImageDidLoad(*tableView(), indexPath);
}

// Requests

void MeetListViewController::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value)
{
    actionQueue()->removeFinishedAction(catalog);
    closeWaitingAlertView();
    if (catalog == SquareRequests::CATALOG_MEET_LIST)
        getMeetListReturn(value);
}

void MeetListViewController::tHttpAsyncActionFailed(uint32_t catalog, const std::string& err)
{
    actionQueue()->removeFinishedAction(catalog);
    closeWaitingAlertView();
    if (catalog == SquareRequests::CATALOG_MEET_LIST)
        getMeetListFailed(err);
}

void MeetListViewController::cancelAllActions()
{
    RefreshTableViewController::cancelAllActions();
    m_avatars.cancelImageDownloadActions();
}

} // namespace zelmora
