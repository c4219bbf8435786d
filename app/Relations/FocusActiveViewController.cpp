/*
 * Shows a feed of activities in a table, with a separate list view laid over it that a bar button
 * shows or hides. The feed is fetched page by page: m_pageIndex names the page asked for,
 * getDynamicFocusReturn turns the answer into items in m_dataSource, and a load-more row follows
 * them while m_showLoadMore holds. Answers arrive through the tHttpAsyncAction methods, which
 * choose the handler by catalog. The same queue also carries the mail permission request, and
 * anything in it counts as loading. Avatars are fetched separately, while the table is at rest.
 */
#include "Relations/FocusActiveViewController.h"

#include "Common/EmptyContentView.h"
#include "Common/ShareData.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Custom/EGORefreshTableHeaderView.h"
#include "Custom/LoadMoreCell.h"
#include "Handoff/AppDelegateServices.h"
#include "Handoff/MemberScreens.h"
#include "Relations/FocusActivityReply.h"
#include "Relations/FocusInfo.h"
#include "Relations/FocusInfoCell.h"
#include "Relations/FocusInfoView.h"
#include "Relations/FocusViewController.h"
#include "Relations/MailPermissionReply.h"
#include "Relations/RelationRequests.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/media/TextMeasurer.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/Device.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/TableView.h"

#include <cmath>

namespace zelmora {

using kit::ui::IndexPath;
using kit::ui::TableView;
using kit::ui::TableViewCell;

namespace {

constexpr const char* kFocusActiveLoadMoreCellId = "loadMoreCell";
constexpr const char* kItemCellId = "focusCellIndentifier";
constexpr float kTopInSet7 = 64;
constexpr double kTableHeaderHeight = 10;
constexpr double kTextHeightLimit = 1000;
constexpr double kStateTextWidth = 200;

// Empty text takes no height at all, so rows sized by it shrink to their fixed part. Other text
// wraps at the given width and is measured within a height limit of 1000.
double textHeight(const std::string& text, double size, double width)
{
    if (text.empty())
        return 0;
    return kit::ui::TextMeasurer::sizeOfText(text, kit::ui::Font::systemFont(size), { width, kTextHeightLimit },
        kit::ui::LineBreakMode::WordWrap)
        .height;
}

} // namespace

std::shared_ptr<FocusActiveViewController> FocusActiveViewController::create()
{
    auto screen = std::make_shared<FocusActiveViewController>();
    // This waits until make_shared is done: setting up the views can need a shared or weak pointer
    // to the screen, which cannot be had inside the constructor.
    screen->focusPersonModeFirst(false);
    return screen;
}

FocusActiveViewController::FocusActiveViewController()
{
    setAdTag(kScreenCode);
    setTitle(kit::localized("more_focus"));
}

FocusActiveViewController::~FocusActiveViewController()
{
    m_avatars.cancelImageDownloadActions();
    if (actionQueue())
        actionQueue()->stopAllActions();
}

void FocusActiveViewController::viewDidLoad()
{
    RefreshTableViewController::viewDidLoad();
    if (kit::ui::isVersion7OrLater()) {
        refreshHeaderView()->setTopInSet(kTopInSet7);
        setEdgesForExtendedLayout(kit::ui::RectEdge::Top | kit::ui::RectEdge::Left | kit::ui::RectEdge::Right);
    }
    m_pageIndex = 1;
    m_listModeBtn = kit::ui::BarButtonItem::create(kit::localized("more_focus_List_title"),
        kit::ui::BarButtonItemStyle::Plain, [weak = weakSelf<FocusActiveViewController>()](kit::ui::BarButtonItem&) {
            if (auto self = weak.lock())
                self->changeToListMode();
        });
    navigationItem()->setRightBarButtonItem(m_listModeBtn);
    view()->setBackgroundColor(kit::ui::Color::colorWithPatternImage(kit::ui::Image::imageNamed("home_background")));
    m_placeholder.layOver(*tableView(), "coffee.png");
    m_placeholder.view()->setHidden(true);
    tableView()->setSeparatorColor(kit::ui::Color::clear());
    tableView()->setBackgroundColor(kit::ui::Color::clear());
    tableView()->setTableHeaderView(kit::ui::View::create({ 0, 0, view()->bounds().width(), kTableHeaderHeight }));
    m_distanceDics.clear();
    showWaitingView(std::nullopt);
    getDynamicFoucsData();
}

void FocusActiveViewController::viewWillAppear(bool animated)
{
    RefreshTableViewController::viewWillAppear(animated);
    // The flip between list and feed lives in the bar; a screen below may have hidden it.
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(false, animated);
    if (m_focusViewController) {
        // The list is not on the navigation stack itself, so it is handed the navigation
        // controller and told of its appearance here. The one given in showFollowedList can be
        // null, as create() runs before the screen can be pushed.
        m_focusViewController->setNavagationContainer(navigationController());
        m_focusViewController->viewWillAppear(animated);
    }
}

// List and feed

void FocusActiveViewController::focusPersonModeFirst(bool first)
{
    // True changes nothing; false is the case that lays the followed list over the feed.
    if (first)
        return;
    showFollowedList(false);
    setBarButtonTitle("more_focus_activity_title");
}

// The list is made once and then kept. When it already lies in this view the call returns early
// and ignores `hidden`, so a caller that needs a certain visibility sets it afterwards, as
// changeToListMode does.
void FocusActiveViewController::showFollowedList(bool hidden)
{
    if (m_focusViewController && m_focusViewController->view()->superview() == view())
        return;
    if (!m_focusViewController)
        m_focusViewController = FocusViewController::create();
    auto list = m_focusViewController->view();
    list->setFrame(view()->bounds());
    list->setHidden(hidden);
    view()->addSubview(list);
    m_focusViewController->setNavagationContainer(navigationController());
}

// The title names the view the button leads to, not the one on screen: while the list shows, it
// offers the activities. Before viewDidLoad has made the button, the call does nothing.
void FocusActiveViewController::setBarButtonTitle(const char* key)
{
    if (m_listModeBtn)
        m_listModeBtn->setTitle(kit::localized(key));
}

void FocusActiveViewController::changeToListMode()
{
    kit::ui::View::beginAnimations("animationID");
    kit::ui::View::setAnimationDuration(kFlipSeconds);
    kit::ui::View::setAnimationCurve(kit::ui::AnimationCurve::EaseInOut);
    if (m_listMode) {
        if (m_focusViewController)
            m_focusViewController->view()->setHidden(true);
        setBarButtonTitle("more_focus_List_title");
    } else {
        showFollowedList(true);
        m_focusViewController->view()->setHidden(false);
        setBarButtonTitle("more_focus_activity_title");
    }
    kit::ui::View::commitAnimations();
    m_listMode = !m_listMode;
}

// Pages

bool FocusActiveViewController::queueHoldsRequests() const
{
    return !actionQueue()->allActions().empty();
}

// With a uid of 0 nothing is queued; the waiting box is closed here because no answer will come to
// close it.
void FocusActiveViewController::getDynamicFoucsData()
{
    auto requester = RelationRequester::current();
    if (requester.uid == 0)
        return closeWaitingAlertView();
    (void)actionQueue()->addTAction(RelationRequests::activityPage(requester, m_pageIndex).action(actionDelegate()));
}

// Only an accepted reply touches the rows. A refused page 3 puts the index back to 2, so the next
// load-more asks for 3 again; a refused page 1 leaves the index and the old rows as they are.
void FocusActiveViewController::getDynamicFocusReturn(const kit::Value& value)
{
    doneLoadingTableViewData();
    auto reply = FocusActivityReply::read(value);
    if (!reply.accepted()) {
        if (m_pageIndex > 1)
            --m_pageIndex;
        return freshViewWithConnectError(false);
    }
    if (m_pageIndex == 1)
        m_dataSource.clear();
    m_showLoadMore = reply.nextPage;
    setMoreCellIdle();
    auto container = std::static_pointer_cast<FocusInfoContainer>(sharedSelf<FocusActiveViewController>());
    for (const auto& activity : reply.activities) {
        auto item = FocusInfo::initWithDictionary(activity, container);
        // Hidden items get no row, so a page may add fewer rows than it has activities, or none,
        // while the load-more row still stays.
        if (item->currentType != FocusInfo::kHidden)
            m_dataSource.push_back(std::move(item));
    }
    freshViewWithConnectError(false);
}

void FocusActiveViewController::dynamicSearchFailed(const std::string& error)
{
    doneLoadingTableViewData();
    setMoreCellIdle();
    // The page was not had: the next load-more asks for it again.
    if (m_pageIndex > 1)
        --m_pageIndex;
    stopWaitingProcess();
    showFailedAlert(error);
    freshViewWithConnectError(true);
}

void FocusActiveViewController::freshViewWithConnectError(bool connectError)
{
    tableView()->reloadData();
    bool listed = !m_dataSource.empty();
    m_placeholder.show(listed, connectError ? "connect_err_list" : "focus_result_activity_empty",
        connectError ? "no_connect.png" : "search_no_result.png");
    tableView()->setSeparatorStyle(
        listed ? kit::ui::TableViewCellSeparatorStyle::SingleLine : kit::ui::TableViewCellSeparatorStyle::None);
}

// The queue is emptied before the new request goes in, or that request would be cancelled with the
// rest. Old rows stay in m_dataSource until page 1 is accepted, so a failed refresh does not empty
// the table.
void FocusActiveViewController::reloadTableViewDataSource()
{
    m_pageIndex = 1;
    cancelAllActions();
    m_distanceDics.clear();
    getDynamicFoucsData();
}

void FocusActiveViewController::loadMoreTableViewDataSource()
{
    if (queueHoldsRequests() || !m_moreCell || !m_showLoadMore)
        return;
    m_moreCell->doLoading();
    // Raised before the call, which reads it to build the request; a refusal or failure lowers it
    // again.
    ++m_pageIndex;
    getDynamicFoucsData();
}

bool FocusActiveViewController::egoRefreshTableHeaderDataSourceIsLoading(EGORefreshTableHeaderView&)
{
    // The answer is also kept in m_reloading, which startIconDownload reads to hold avatar
    // downloads back.
    m_reloading = queueHoldsRequests();
    return m_reloading;
}

void FocusActiveViewController::cancelAllActions()
{
    actionQueue()->stopAllActions();
    actionQueue()->removeAllActions();
    cancelImageDownloadActions();
    closeWaitingAlertView();
}

void FocusActiveViewController::setMoreCellIdle()
{
    if (m_moreCell)
        m_moreCell->finishedLoad();
}

// The finished action leaves the queue before its handler runs, as queueHoldsRequests would
// otherwise still report a load in progress. An answer with another catalog ends here, with the
// waiting box closed.
void FocusActiveViewController::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value)
{
    (void)actionQueue()->removeFinishedAction(catalog);
    closeWaitingAlertView();
    if (catalog == RelationRequests::CATALOG_ACTIVITY)
        getDynamicFocusReturn(value);
    else if (catalog == RelationRequests::CATALOG_MAIL_PERMISSION)
        getSendMailPermissionsReturn(value);
}

void FocusActiveViewController::tHttpAsyncActionFailed(uint32_t catalog, const std::string& err)
{
    (void)actionQueue()->removeFinishedAction(catalog);
    closeWaitingAlertView();
    if (catalog == RelationRequests::CATALOG_ACTIVITY)
        dynamicSearchFailed(err);
    else if (catalog == RelationRequests::CATALOG_MAIL_PERMISSION)
        getSendMailPermissionsFailed(err);
}

// Rows

std::shared_ptr<FocusInfo> FocusActiveViewController::itemAt(int row) const
{
    // Null stands for a row that is not an activity, the load-more row included, and callers use
    // this to tell the two apart. The sign is tested first, as the cast would turn -1 into a huge
    // number.
    if (row < 0 || size_t(row) >= m_dataSource.size())
        return nullptr;
    return m_dataSource[size_t(row)];
}

bool FocusActiveViewController::isLoadMoreRow(IndexPath indexPath) const
{
    // With 5 items and more to come there are 6 rows, and row 5 is the load-more row.
    return m_showLoadMore && size_t(indexPath.row) == m_dataSource.size();
}

int FocusActiveViewController::numberOfRowsInSection(TableView&, int)
{
    return int(m_dataSource.size()) + (m_showLoadMore ? 1 : 0);
}

// Two kinds grow with their text, the others have fixed heights. At a view width of 320, base
// information wraps at 220; text 30 high then gives a row of 108, and empty text one of 78.
double FocusActiveViewController::heightOfItem(FocusInfo& item)
{
    switch (item.currentType) {
    case FocusInfo::kPhotos:
        return 145;
    case FocusInfo::kAvatar:
        return 139;
    case FocusInfo::kBaseInfo:
        return textHeight(item.baseInfoDesc(), 12, view()->bounds().width() - 100) + 78;
    case FocusInfo::kService:
        return 110;
    case FocusInfo::kFeature:
        return item.subType == FocusInfo::kSignedIn ? 70 : 134;
    case FocusInfo::kBirthday:
        return 73;
    case FocusInfo::kState:
        return textHeight(item.desc, 14, kStateTextWidth) + 50;
    default:
        return 100;
    }
}

double FocusActiveViewController::heightForRowAtIndexPath(TableView&, IndexPath indexPath)
{
    auto item = itemAt(indexPath.row);
    return item ? heightOfItem(*item) : kLoadMoreRowHeight;
}

std::shared_ptr<TableViewCell> FocusActiveViewController::cellForRowAtIndexPath(TableView& tableView,
    IndexPath indexPath)
{
    auto item = itemAt(indexPath.row);
    if (!item)
        return loadMoreCell(tableView);
    // A cell is built for one kind of item, so the kind is part of the identifier: type 3 gives
    // "focusCellIndentifier3". Without it, a cell made for another kind could be reused.
    auto identifier = kit::format("%@%d", kItemCellId, item->currentType);
    auto cell = tableView.dequeueReusableCell<FocusInfoCell>(identifier);
    if (!cell) {
        cell = FocusInfoCell::initWithStyle(kit::ui::TableViewCellStyle::Default, identifier, item->currentType);
        cell->setSelectionStyle(kit::ui::TableViewCellSelectionStyle::None);
        cell->focusInfoView()->avatarBtn()->addTarget(kit::ui::ControlEvent::TouchUpInside,
            kit::bindWeak(this, &FocusActiveViewController::avatarBtnDown));
    }
    cell->setIndexPath(indexPath);
    cell->setFocusInfo(item);
    cell->focusInfoView()->avatarBtn()->setTag(indexPath.row);
    // Rows filled while the table moves get their avatar from loadImagesForOnscreenRows once it
    // stops, if they are still visible.
    if (!tableView.isDecelerating() && !tableView.isDragging() && !item->avatarImage)
        startIconDownload(item, indexPath);
    return cell;
}

std::shared_ptr<TableViewCell> FocusActiveViewController::loadMoreCell(TableView& tableView)
{
    auto cell = tableView.dequeueReusableCell<LoadMoreCell>(kFocusActiveLoadMoreCellId);
    if (!cell)
        cell = LoadMoreCell::initWithStyle(kit::ui::TableViewCellStyle::Default, kFocusActiveLoadMoreCellId);
    // Remembered so that loadMoreTableViewDataSource and setMoreCellIdle can reach the cell. It is
    // set idle at once, as a reused one may still show a running load.
    m_moreCell = cell;
    cell->finishedLoad();
    return cell;
}

void FocusActiveViewController::didSelectRowAtIndexPath(TableView& tableView, IndexPath indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (isLoadMoreRow(indexPath))
        return loadMoreTableViewDataSource();
    auto item = itemAt(indexPath.row);
    if (!item)
        return;
    auto type = item->currentType;
    // On a tap only these kinds open the profile, and other activities are just deselected. The
    // avatar button opens it for an activity of whatever kind.
    if (type == FocusInfo::kBaseInfo || type == FocusInfo::kAvatar
        || (type == FocusInfo::kFeature && item->subType == FocusInfo::kSignedIn))
        openProfile(size_t(indexPath.row));
}

void FocusActiveViewController::avatarBtnDown(kit::ui::Control& sender)
{
    if (itemAt(sender.tag()))
        openProfile(size_t(sender.tag()));
}

void FocusActiveViewController::openProfile(size_t row)
{
    pushRegisteredScreen(MemberScreens::profile(m_dataSource.at(row), uint32_t(adTag())));
}

// Avatars

void FocusActiveViewController::scrollViewDidEndDragging(kit::ui::ScrollView& scrollView, bool willDecelerate)
{
    RefreshTableViewController::scrollViewDidEndDragging(scrollView, willDecelerate);
    // When the table will coast on, the work waits for scrollViewDidEndDecelerating, so it is done
    // once the rows have settled.
    if (!willDecelerate)
        loadImagesForOnscreenRows();
}

void FocusActiveViewController::scrollViewDidEndDecelerating(kit::ui::ScrollView&)
{
    loadImagesForOnscreenRows();
}

void FocusActiveViewController::loadImagesForOnscreenRows()
{
    for (const auto& indexPath : tableView()->indexPathsForVisibleRows()) {
        auto item = itemAt(indexPath.row);
        if (item && !item->avatarImage)
            startIconDownload(item, indexPath);
    }
}

void FocusActiveViewController::startIconDownload(const std::shared_ptr<FocusInfo>& item, IndexPath indexPath)
{
    if (m_reloading)
        return;
    m_avatars.startIconDownload(item, indexPath,
        std::static_pointer_cast<IconDownloaderDelegate>(sharedSelf<FocusActiveViewController>()));
}

void FocusActiveViewController::appImageDidLoad(IndexPath indexPath)
{
    auto cell = std::dynamic_pointer_cast<FocusInfoCell>(tableView()->cellForRowAtIndexPath(indexPath));
    if (cell && cell->focusInfoView())
        cell->focusInfoView()->setNeedsDisplayFromCell();
}

void FocusActiveViewController::cancelImageDownloadActions()
{
    m_avatars.cancelImageDownloadActions();
}

// The item views' requests

bool FocusActiveViewController::isMutableDistanceByUid(const std::string& uid)
{
    // Asking also records: the first call for a uid gives false and later ones true, until a
    // refresh clears the set.
    return !m_distanceDics.insert(uid).second;
}

std::shared_ptr<kit::ui::ViewController> FocusActiveViewController::containerScreen()
{
    return sharedSelf<FocusActiveViewController>();
}

void FocusActiveViewController::getSendMailPermissions()
{
    // The member has to be stored in m_whriteToUser beforehand; without one nothing is sent.
    if (!m_whriteToUser)
        return;
    showWaitingView(std::nullopt);
    auto request = RelationRequests::mailPermission(RelationRequester::current(), m_whriteToUser->uid,
        createMailSrcWithEntrance(adTag()));
    (void)actionQueue()->addTAction(request.action(actionDelegate()));
}

void FocusActiveViewController::getSendMailPermissionsReturn(const kit::Value& value)
{
    auto reply = MailPermissionReply::read(value);
    if (!reply.allowed())
        return showFailedAlert(reply.msg.value_or(kit::localized("send_mail_err")));
    // The reply is paired with the member m_whriteToUser holds now, so that must still be the one
    // the request was made for.
    if (auto frame = AppDelegateServices::current())
        frame->openWriteMailViewToUser(m_whriteToUser, reply.retcode, unsigned(adTag()));
}

void FocusActiveViewController::getSendMailPermissionsFailed(const std::string& error)
{
    stopWaitingProcess();
    closeWaitingAlertView();
    showFailedAlert(error);
}

} // namespace zelmora
