/*
 * Fills a user table with the members online and keeps it fresh in a cycle: a reload drops the
 * running requests, queues a new one and arms the timer, whose firing starts the next reload. The
 * answer goes to searchUsersReturn(), which swaps the list if the reply carries one; success and
 * failure both end the loading state and redraw the view. Rows are built from entries(), so a row
 * number is an index into that list, for taps as well as for avatar images that arrive later.
 */
#include "Chat/ChatOnlineTableViewController.h"

#include "Chat/ChatListRequests.h"
#include "Chat/ChatMemberOpener.h"
#include "Chat/OnlineUsersReply.h"
#include "Common/EmptyContentView.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Connect/THttpAsyncAction.h"
#include "Custom/OnlineUserCell.h"
#include "Custom/OnlineUserView.h"
#include "Modal/TimerManager.h"
#include "Modal/UserInfo.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/Value.h"
#include "kit/ui/Button.h"
#include "kit/ui/Device.h"
#include "kit/ui/TableView.h"

#include <cmath>

namespace zelmora {

using kit::ui::IndexPath;
using kit::ui::TableView;

namespace {

constexpr const char* kChatOnlineCellId = "OnlineUserCell";

} // namespace

std::shared_ptr<ChatOnlineTableViewController> ChatOnlineTableViewController::create()
{
    return initWithNibName<ChatOnlineTableViewController>();
}

ChatOnlineTableViewController::ChatOnlineTableViewController()
    : m_timerManager1(TimerManager::create())
{
    setTitle(kit::localized("chat_online"));
    setUserInfoType(kChatRowStyle);
    setNoConentImageName("no_user");
    setNoConentTip(kit::localized("chat_nocontent_online"));
    setAdTag(kAdTag);
}

ChatOnlineTableViewController::~ChatOnlineTableViewController()
{
    m_timerManager1->stopTimer();
}

void ChatOnlineTableViewController::viewDidLoad()
{
    ATUsersTableViewController::viewDidLoad();
    if (kit::ui::isVersion7OrLater()) {
        if (refreshHeaderView())
            refreshHeaderView()->setTopInSet(kIOS7HeaderInset);
        setEdgesForExtendedLayout(kit::ui::RectEdge::Top | kit::ui::RectEdge::Left | kit::ui::RectEdge::Right);
    }
    tableView()->setSeparatorStyle(kit::ui::TableViewCellSeparatorStyle::None);
    noContentView()->setHidden(false);
    // The waiting box is put up here and not in reloadTableViewDataSource(), so later reloads run
    // without it.
    showWaitingView(kit::localized("connect_loading"));
    reloadTableViewDataSource();
}

void ChatOnlineTableViewController::reloadTableViewDataSource()
{
    getEntriesFromNet();
    // Armed without waiting for the answer, so a failed request does not end the cycle of reloads.
    setNextTimer(kReloadSeconds);
}

void ChatOnlineTableViewController::autoRefresh()
{
    reloadTableViewDataSource();
}

void ChatOnlineTableViewController::setNextTimer(double seconds)
{
    // autoRefresh() comes back here through reloadTableViewDataSource(), so the chain goes on
    // without a repeating timer.
    m_timerManager1->startTimerWithTimeInterval(seconds, sharedSelf<ChatOnlineTableViewController>(),
        &ChatOnlineTableViewController::autoRefresh, false);
}

void ChatOnlineTableViewController::getEntriesFromNet()
{
    // The requests and avatar downloads go, but the waiting box of the first load stays until its answer.
    actionQueue()->stopAllActions();
    actionQueue()->removeAllActions();
    // Avatar downloads are tied to an index path, and after a reload the same row may belong to
    // another member.
    cancelImageDownloadActions();
    doSearch();
}

void ChatOnlineTableViewController::doSearch()
{
    // Raised before the request is queued; the success path for this catalog and the failure path
    // both call doneLoadingTableViewData().
    set_reloading(true);
    auto request = ChatListRequests::onlineUsers(ChatListRequester::current());
    (void)actionQueue()->addTAction(request.action(actionDelegate()));
}

void ChatOnlineTableViewController::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value)
{
    ATUsersTableViewController::tHttpAsyncActionSucess(catalog, value);
    // Comes before the catalog test, so the box goes away whichever request was answered.
    closeWaitingAlertView();
    if (catalog == ChatListRequests::CATALOG_ONLINE_USERS)
        searchUsersReturn(value);
}

void ChatOnlineTableViewController::searchUsersReturn(const kit::Value& value)
{
    doneLoadingTableViewData();
    auto reply = OnlineUsersReply::read(value);
    // A refused reply shows an alert and keeps the old rows, and a reply without a member list
    // keeps them silently. A list that is there replaces entries() whole, even when it is empty;
    // nothing is appended.
    if (!reply.succeeded)
        showFailedAlert(kit::localized("connect_loaded_err"));
    else if (reply.members)
        entries() = std::move(*reply.members);
    // False because the connection itself worked, even if the service refused the request.
    freshViewWithConnectError(false);
}

void ChatOnlineTableViewController::tHttpAsyncActionFailed(uint32_t catalog, const std::string& err)
{
    doneLoadingTableViewData();
    ATUsersTableViewController::tHttpAsyncActionFailed(catalog, err);
    freshViewWithConnectError(true);
}

double ChatOnlineTableViewController::heightForRowAtIndexPath(TableView& tableView, IndexPath indexPath)
{
    // Rows past the list are left to the base class: with 20 members, rows 0 to 19 are 87 high and
    // row 20 gets the base height. The cast turns a negative row into a huge number, which takes
    // the same way.
    if (size_t(indexPath.row) >= entries().size())
        return ATUsersTableViewController::heightForRowAtIndexPath(tableView, indexPath);
    return kRowHeight;
}

std::shared_ptr<kit::ui::TableViewCell> ChatOnlineTableViewController::setUserInfoCellItem(TableView& tableView,
    IndexPath indexPath)
{
    auto cell = tableView.dequeueReusableCell<OnlineUserCell>(kChatOnlineCellId);
    if (!cell) {
        cell = OnlineUserCell::initWithStyle(kit::ui::TableViewCellStyle::Default, kChatOnlineCellId);
        // Connected only when a cell is made. A reused cell keeps its handler, and connecting
        // again on each pass would add another one. The weak link keeps the button from holding
        // the screen alive.
        cell->userView()->avaterBtn()->addTarget(kit::ui::ControlEvent::TouchUpInside,
            [weak = weakSelf<ChatOnlineTableViewController>()](kit::ui::Control& sender) {
                if (auto self = weak.lock())
                    self->clickOnUserAvatarBtn(sender);
            });
    }
    // at() needs a row inside the list, so the extra rows that heightForRowAtIndexPath() leaves to
    // the base class must not come here.
    const auto& member = entries().at(size_t(indexPath.row));
    // The tag is the way back from the button to the member. It is set on each pass, because a
    // reused cell still carries the number of its former row.
    cell->userView()->avaterBtn()->setTag(indexPath.row);
    // No download starts from here while the table moves, so rows that only pass by cost no
    // request.
    if (!tableView.isDragging() && !tableView.isDecelerating() && !member->avatarImage)
        startIconDownload(member, indexPath);
    cell->setUser(member);
    return cell;
}

void ChatOnlineTableViewController::appImageDidLoad(IndexPath indexPath)
{
    ATUsersTableViewController::appImageDidLoad(indexPath);
    auto cell = tableView() ? std::dynamic_pointer_cast<OnlineUserCell>(tableView()->cellForRowAtIndexPath(indexPath))
                            : nullptr;
    // Null when the row has no cell at the moment or a cell of another class; then there is
    // nothing to redraw.
    if (cell)
        cell->reDisplay();
}

void ChatOnlineTableViewController::clickOnUserAvatarBtn(kit::ui::Control& sender)
{
    ChatMemberOpener::openProfile(*this, entries(), size_t(sender.tag()), kAdTag);
}

void ChatOnlineTableViewController::didSelectUserAtIndexPath(IndexPath indexPath)
{
    ChatMemberOpener::openChat(*this, entries(), size_t(indexPath.row));
}

} // namespace zelmora
