#include "Chat/ChatFriendsTableViewController.h"

#include "Chat/ChatDataController.h"
#include "Chat/ChatHubEvents.h"
#include "Chat/ChatMemberOpener.h"
#include "Custom/FriendUserCell.h"
#include "Custom/FriendUserView.h"
#include "Modal/TimerManager.h"
#include "Modal/UserInfo.h"
#include "kit/foundation/Boxed.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/Value.h"
#include "kit/ui/Button.h"
#include "kit/ui/Device.h"
#include "kit/ui/TableView.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace zelmora {

using kit::ui::IndexPath;
using kit::ui::TableView;

namespace {

constexpr const char* kCellId = "FriendUserCell";

std::set<uint32_t> uidsOf(const std::vector<std::shared_ptr<UserInfo>>& members)
{
    std::set<uint32_t> uids;
    for (const auto& member : members)
        uids.insert(member->uid);
    return uids;
}

// The uids of a cmd 124 answer; elements are compared by their integer value.
std::set<long long> onlineUidsOf(const kit::Value& uids)
{
    std::set<long long> online;
    for (const auto& item : uids) {
        if (auto uid = kit::longLongValue(item))
            online.insert(*uid);
    }
    return online;
}

ChatDataController& hub()
{
    return *ChatDataController::sharedInstance();
}

} // namespace

std::shared_ptr<ChatFriendsTableViewController> ChatFriendsTableViewController::create()
{
    return initWithNibName<ChatFriendsTableViewController>();
}

ChatFriendsTableViewController::ChatFriendsTableViewController()
    : m_timerManager1(TimerManager::create())
    , m_timerManager2(TimerManager::create())
{
    setTitle(kit::localized("chat_friends"));
    setUserInfoType(kChatRowStyle);
    setNoConentImageName("no_friends");
    setNoConentTip(kit::localized("chat_nocontent_friend"));
    setAdTag(kAdTag);
}

ChatFriendsTableViewController::~ChatFriendsTableViewController()
{
    m_observers.clear();
    m_timerManager1->stopTimer();
    m_timerManager2->stopTimer();
}

void ChatFriendsTableViewController::viewDidLoad()
{
    ATUsersTableViewController::viewDidLoad();
    subscribe();
    if (std::floor(kit::ui::foundationVersionNumber()) > kit::ui::FoundationVersionNumber6_1)
        setEdgesForExtendedLayout(kit::ui::RectEdge::None);
    reloadTableViewDataSource();
}

void ChatFriendsTableViewController::subscribe()
{
    auto& center = kit::NotificationCenter::defaultCenter();
    auto weak = weakSelf<ChatFriendsTableViewController>();
    auto bind = [weak](void (ChatFriendsTableViewController::*handler)(const kit::Notification&)) {
        return [weak, handler](const kit::Notification& note) {
            if (auto self = weak.lock())
                ((*self).*handler)(note);
        };
    };
    m_observers.push_back(
        center.addObserver(ZelmoraChatFriendList, bind(&ChatFriendsTableViewController::processChatFriendListEvent)));
    m_observers.push_back(
        center.addObserver(ZelmoraUserState, bind(&ChatFriendsTableViewController::processChatFriendListState)));
    m_observers.push_back(
        center.addObserver(ZelmoraChatFriend, bind(&ChatFriendsTableViewController::processChatFriend)));
}

void ChatFriendsTableViewController::reloadTableViewDataSource()
{
    getEntriesFromNet();
    setNextTimer(kReloadSeconds);
}

void ChatFriendsTableViewController::autoRefresh()
{
    reloadTableViewDataSource();
}

void ChatFriendsTableViewController::setNextTimer(double seconds)
{
    m_timerManager1->startTimerWithTimeInterval(seconds, sharedSelf<ChatFriendsTableViewController>(),
        &ChatFriendsTableViewController::autoRefresh, false);
}

void ChatFriendsTableViewController::getEntriesFromNet()
{
    cancelAllActions();
    set_reloading(true);
    auto friends = hub().getAllChatFriends(true);
    if (friends.empty() || uidsOf(friends) != uidsOf(entries()))
        entries() = std::move(friends);
    checkFriendsOnlineState();
    freshAndFinishLater();
}

void ChatFriendsTableViewController::checkFriendsOnlineState()
{
    hub().getUserOnlineState(entries());
}

void ChatFriendsTableViewController::freshAndFinishLater()
{
    m_timerManager2->startTimerWithTimeInterval(kShowDelaySeconds, sharedSelf<ChatFriendsTableViewController>(),
        &ChatFriendsTableViewController::freshViewAndFinish, false);
}

void ChatFriendsTableViewController::freshViewAndFinish()
{
    freshViewWithConnectError(false);
    doneLoadingTableViewData();
}

void ChatFriendsTableViewController::redraw()
{
    if (tableView())
        tableView()->reloadData();
}

void ChatFriendsTableViewController::processChatFriendListEvent(const kit::Notification&)
{
    cancelAllActions();
    entries() = hub().getAllChatFriends(false);
    freshViewWithConnectError(false);
    checkFriendsOnlineState();
}

void ChatFriendsTableViewController::processChatFriendListState(const kit::Notification& note)
{
    const auto* uids = kit::unbox<kit::Value>(note.object);
    if (!uids || !uids->is_array() || uids->empty())
        return;
    cancelAllActions();
    auto online = onlineUidsOf(*uids);
    for (auto& row : entries())
        row->status = online.contains(row->uid) ? 1 : 0;
    std::stable_partition(entries().begin(), entries().end(), [](const auto& row) { return row->status == 1; });
    redraw();
}

void ChatFriendsTableViewController::processChatFriend(const kit::Notification& note)
{
    const auto* boxed = kit::unbox<std::shared_ptr<UserInfo>>(note.object);
    if (!boxed || !*boxed)
        return;
    cancelAllActions();
    auto fresh = std::make_shared<UserInfo>(**boxed);
    // A member already listed moves up instead of being listed twice.
    std::erase_if(entries(), [&](const auto& row) { return row->uid == fresh->uid; });
    entries().insert(entries().begin(), std::move(fresh));
    freshViewWithConnectError(false);
}

void ChatFriendsTableViewController::clickOnUserAvatarBtn(kit::ui::Control& sender)
{
    ChatMemberOpener::openProfile(*this, entries(), size_t(sender.tag()), kAdTag);
}

void ChatFriendsTableViewController::didSelectUserAtIndexPath(IndexPath indexPath)
{
    ChatMemberOpener::openChat(*this, entries(), size_t(indexPath.row));
}

double ChatFriendsTableViewController::heightForRowAtIndexPath(TableView&, IndexPath)
{
    return kRowHeight;
}

std::shared_ptr<kit::ui::TableViewCell> ChatFriendsTableViewController::cellForRowAtIndexPath(TableView& tableView,
    IndexPath indexPath)
{
    auto cell = tableView.dequeueReusableCell<FriendUserCell>(kCellId);
    if (!cell) {
        cell = FriendUserCell::initWithStyle(kit::ui::TableViewCellStyle::Default, kCellId,
            { 0, 0, view()->bounds().width(), kRowHeight });
        cell->userView()->avaterBtn()->addTarget(kit::ui::ControlEvent::TouchUpInside,
            [weak = weakSelf<ChatFriendsTableViewController>()](kit::ui::Control& sender) {
                if (auto self = weak.lock())
                    self->clickOnUserAvatarBtn(sender);
            });
    }
    const auto& row = entries().at(size_t(indexPath.row));
    cell->userView()->avaterBtn()->setTag(indexPath.row);
    if (!tableView.isDragging() && !tableView.isDecelerating() && !row->avatarImage)
        startIconDownload(row, indexPath);
    cell->setUser(row);
    return cell;
}

void ChatFriendsTableViewController::appImageDidLoad(IndexPath indexPath)
{
    ATUsersTableViewController::appImageDidLoad(indexPath);
    auto cell = tableView() ? std::dynamic_pointer_cast<FriendUserCell>(tableView()->cellForRowAtIndexPath(indexPath))
                            : nullptr;
    if (cell && size_t(indexPath.row) < entries().size())
        cell->setAvatarImage(entries()[size_t(indexPath.row)]->avatarImage);
}

bool ChatFriendsTableViewController::canEditRowAtIndexPath(TableView&, IndexPath indexPath)
{
    return size_t(indexPath.row) < entries().size();
}

void ChatFriendsTableViewController::commitEditingStyle(TableView& tableView, kit::ui::TableViewCellEditingStyle style,
    IndexPath indexPath)
{
    auto row = size_t(indexPath.row);
    if (style != kit::ui::TableViewCellEditingStyle::Delete || row >= entries().size())
        return;
    statTrackerEvent("ChatFriendDelete", std::nullopt);
    hub().deleteChatFriendWithUidFromLocal(entries()[row]->uid);
    entries().erase(entries().begin() + static_cast<std::ptrdiff_t>(row));
    tableView.deleteRowsAtIndexPaths({ indexPath }, kit::ui::TableViewRowAnimation::None);
    freshViewWithConnectError(false);
}

} // namespace zelmora
