/*
 * Keeps a table of conversation rows in entries() and changes it in two ways: a full reload from
 * the hub's store, and small edits in place when the hub posts an event. A reload builds a new row
 * list, carries names and pictures over from the old one, asks the server for names still missing
 * and shows the result half a second later. Events change one row or its position and redraw at
 * once. Rows are matched by uid throughout, so the handlers rely on it and not on a row's index.
 * m_timerManager1 paces the reloads, m_timerManager2 the delayed display.
 */
#include "Chat/ConversationViewController.h"

#include "Chat/ChatDataController.h"
#include "Chat/ChatHubEvents.h"
#include "Chat/ChatListRequests.h"
#include "Chat/ChatMemberOpener.h"
#include "Chat/ChatOnlineTableViewController.h"
#include "Chat/MemberNamesReply.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Connect/THttpAsyncAction.h"
#include "Custom/UnReadUserCell.h"
#include "Extends/NSDictionary+Additions.h"
#include "Handoff/NamedEvents.h"
#include "Handoff/ScreenRegistry.h"
#include "Handoff/SegmentedHome.h"
#include "Modal/ChatMessage.h"
#include "Modal/TimerManager.h"
#include "Modal/UserInfo.h"
#include "kit/foundation/Boxed.h"
#include "kit/foundation/Date.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableView.h"

#include <algorithm>

namespace zelmora {

using kit::ui::IndexPath;
using kit::ui::TableView;

namespace {

// The same id must serve for dequeuing and for creating a cell; with two different ids no cell
// would be found for reuse.
constexpr const char* kConversationCellId = "TimeZoneCell";
constexpr uint32_t kFirstMemberUid = ChatDataController::kFirstMemberUid;

// A copy, so that the rows never share a member with the hub or another row.
std::shared_ptr<UserInfo> copyOf(const std::shared_ptr<UserInfo>& member)
{
    return member ? std::make_shared<UserInfo>(*member) : nullptr;
}

// Takes over only what identifies the partner on screen. The row's own message, date and unread
// count stay, because they come from the store and are newer than those of the row copied from.
void takeLook(UserInfo& row, const UserInfo& from)
{
    row.avatarURL = from.avatarURL;
    row.nickName = from.nickName;
    row.avatarImage = from.avatarImage;
}

// The unread count is left to the caller: a row already listed counts up, while a new row starts
// at 0 or 1.
void takeMessage(UserInfo& row, const ChatMessage& message)
{
    row.mostRecentMessage = message.content;
    row.msgType = static_cast<uint32_t>(message.msgType);
    row.mostRecentDate = message.createdAt;
}

} // namespace

std::shared_ptr<ConversationViewController> ConversationViewController::create()
{
    return initWithNibName<ConversationViewController>();
}

ConversationViewController::ConversationViewController()
    : m_timerManager1(TimerManager::create())
    , m_timerManager2(TimerManager::create())
{
    setTitle(kit::localized("Msgs"));
    setNoConentImageName("no_msg");
    setNoConentTip(kit::localized("chat_nocontent_msg"));
    setAdTag(kAdTag);
}

ConversationViewController::~ConversationViewController()
{
    m_observers.clear();
    m_timerManager1->stopTimer();
    m_timerManager2->stopTimer();
}

std::shared_ptr<ChatDataController> ConversationViewController::hub()
{
    return ChatDataController::sharedInstance();
}

void ConversationViewController::viewDidLoad()
{
    ATUsersTableViewController::viewDidLoad();
    tableView()->setSeparatorStyle(kit::ui::TableViewCellSeparatorStyle::None);
    // Subscribed before the first load, so that a message posted from here on already finds its
    // handler.
    subscribe();
    reloadTableViewDataSource();
}

void ConversationViewController::subscribe()
{
    auto& center = kit::NotificationCenter::defaultCenter();
    // The handlers hold the controller weakly, so a subscription does not keep it alive, and an
    // event that arrives after its end does nothing. The unread and chat events share one handler,
    // which tells by the note's object whether it can update a single row or has to reload.
    auto weak = weakSelf<ConversationViewController>();
    auto bind = [weak](void (ConversationViewController::*handler)(const kit::Notification&)) {
        return [weak, handler](const kit::Notification& note) {
            if (auto self = weak.lock())
                ((*self).*handler)(note);
        };
    };
    m_observers.push_back(center.addObserver(ZelmoraMsgUnRead, bind(&ConversationViewController::processChatMsgEvent)));
    m_observers.push_back(center.addObserver(ZelmoraMsgChat, bind(&ConversationViewController::processChatMsgEvent)));
    m_observers.push_back(
        center.addObserver(ZelmoraOpenChatView, bind(&ConversationViewController::processOpenChatViewEvent)));
    m_observers.push_back(
        center.addObserver(ZelmoraMsgUserNotify, bind(&ConversationViewController::processUserNotifyEvent)));
}

// Loading

void ConversationViewController::reloadTableViewDataSource()
{
    // Loading and arming the timer belong together: autoRefresh comes back to this method, which
    // arms the next run, so the periodic reload is a chain that ends if one link leaves the timer
    // out.
    getEntriesFromNet();
    setNextTimer(kReloadSeconds);
}

void ConversationViewController::autoRefresh()
{
    reloadTableViewDataSource();
}

void ConversationViewController::setNextTimer(double seconds)
{
    m_timerManager1->startTimerWithTimeInterval(seconds, sharedSelf<ConversationViewController>(),
        &ConversationViewController::autoRefresh, false);
}

// The rows come from the hub, in spite of the name; only the names of unknown partners go over the
// network. Each row looks for its name and picture first among the rows shown, then with the hub's
// local friends. A uid found in neither place is requested, provided it is at least
// kFirstMemberUid. For example, if A is shown and the store returns A and B, A copies its old row,
// and B is requested only when the hub does not know it either.
void ConversationViewController::getEntriesFromNet()
{
    set_reloading(true);
    auto conversations = hub()->getAllConversation();
    // Added before the loop below, so that this entry passes through the same lookup as the stored
    // rows.
    conversations.insert(conversations.begin(), getOnlineUsersForConversation());
    std::vector<uint32_t> missing;
    for (auto& row : conversations) {
        // This search needs the old rows, so entries() may be replaced only after the loop. The
        // picture copied from the old row also spares cellForRowAtIndexPath a new download.
        auto shown =
            std::find_if(entries().begin(), entries().end(), [&](const auto& old) { return old->uid == row->uid; });
        if (shown != entries().end()) {
            takeLook(*row, **shown);
        } else if (auto known = hub()->getChatFriendWithUidFromLocal(row->uid)) {
            takeLook(*row, *known);
        } else if (row->uid >= kFirstMemberUid) {
            missing.push_back(row->uid);
        }
    }
    entries() = std::move(conversations);
    if (!missing.empty()) {
        cancelAllActions();
        makeHttpRequestForUids(missing, ChatListRequests::CATALOG_MEMBER_NAMES);
    }
    // Does not wait for the names: the rows are shown after the delay, and getUserInfosReturn
    // refreshes the view again when the reply arrives.
    freshAndFinishLater();
}

// This row is made up here and not stored. Its date is the moment of the call in whole seconds, so
// it moves forward with each reload.
std::shared_ptr<UserInfo> ConversationViewController::getOnlineUsersForConversation() const
{
    auto row = std::make_shared<UserInfo>();
    row->uid = kOnlineUsersUid;
    row->mostRecentDate = static_cast<int64_t>(kit::Date::now().timeIntervalSince1970());
    row->mostRecentMessage = kit::localized("conversation_onlineuser_tip");
    row->nickName = kit::localized("search_onlineUser");
    row->avatarImage = kit::ui::Image::imageNamed("chat_onlineusers");
    row->unreadMsgNumber = 0;
    return row;
}

void ConversationViewController::freshAndFinishLater()
{
    m_timerManager2->startTimerWithTimeInterval(kShowDelaySeconds, sharedSelf<ConversationViewController>(),
        &ConversationViewController::freshViewAndFinish, false);
}

void ConversationViewController::freshViewAndFinish()
{
    freshViewWithConnectError(false);
    doneLoadingTableViewData();
}

void ConversationViewController::finishLoading()
{
    // Ends the loading state after the same delay as freshAndFinishLater, but without refreshing
    // the view. The base type is named because doneLoadingTableViewData is passed as a member of
    // that class.
    m_timerManager2->startTimerWithTimeInterval(kShowDelaySeconds, sharedSelf<RefreshHeaderTableBase>(),
        &RefreshHeaderTableBase::doneLoadingTableViewData, false);
}

void ConversationViewController::freshViewWithConnectError(bool connectError)
{
    ATUsersTableViewController::freshViewWithConnectError(connectError);
    // Separator lines go with rows: an empty list has none, so that no lines run across the empty
    // screen.
    if (tableView()) {
        tableView()->setSeparatorStyle(entries().empty() ? kit::ui::TableViewCellSeparatorStyle::None
                                                         : kit::ui::TableViewCellSeparatorStyle::SingleLine);
    }
}

void ConversationViewController::redraw()
{
    if (tableView())
        tableView()->reloadData();
}

void ConversationViewController::makeHttpRequestForUids(const std::vector<uint32_t>& uids, uint32_t andTag)
{
    // The tag given here returns as the catalog of the reply, by which tHttpAsyncActionSucess
    // decides whether the value holds member names.
    set_reloading(true);
    auto request = ChatListRequests::memberNames(ChatListRequester::current(), uids, andTag);
    (void)actionQueue()->addTAction(request.action(actionDelegate()));
}

void ConversationViewController::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value)
{
    ATUsersTableViewController::tHttpAsyncActionSucess(catalog, value);
    if (catalog == ChatListRequests::CATALOG_MEMBER_NAMES)
        getUserInfosReturn(value, catalog);
}

void ConversationViewController::tHttpAsyncActionFailed(uint32_t catalog, const std::string& err)
{
    // The rows are not touched here, so a failed names request leaves the conversations in place,
    // and only the loading state and the error display change.
    ATUsersTableViewController::tHttpAsyncActionFailed(catalog, err);
    doneLoadingTableViewData();
    freshViewWithConnectError(true);
}

void ConversationViewController::getUserInfosReturn(const kit::Value& value, uint32_t)
{
    // An unreadable reply leaves the rows and the view as they are.
    auto reply = MemberNamesReply::read(value);
    if (!reply.valid)
        return;
    for (const auto& names : reply.members) {
        // Looks the rows up again by uid, because they may have moved or gone since the request
        // was made. A member without a row is passed over, so a late reply cannot bring back a
        // deleted conversation.
        for (auto& row : entries()) {
            if (row->uid != names.uid)
                continue;
            row->nickName = names.nickName;
            row->avatarURL = names.avatarURL;
        }
    }
    freshViewWithConnectError(false);
}

void ConversationViewController::analyzeBasicUserInfo(const kit::Value& member, UserInfo& toUserInfo)
{
    // A missing name becomes a single space and a missing picture address an empty text.
    toUserInfo.nickName = getStringValueForKey(member, "3", " ");
    toUserInfo.avatarURL = getWholeStringValueForKey(member, "221", "");
}

// The hub's events

void ConversationViewController::processChatMsgEvent(const kit::Notification& note)
{
    const auto* boxed = kit::unbox<std::shared_ptr<ChatMessage>>(note.object);
    auto message = boxed ? *boxed : nullptr;
    // Without a message that can be applied to one row, the list is read from the store again.
    if (!message || message->hasError())
        return getEntriesFromNet();
    if (message->friendUid == 0)
        return; // An acknowledgement the hub could not place: no conversation holds it.
    auto& rows = entries();
    auto found =
        std::find_if(rows.begin(), rows.end(), [&](const auto& row) { return row->uid == message->friendUid; });
    if (found != rows.end()) {
        // The pointer is copied before erase, which removes the list's own hold on the row and
        // makes `found` invalid. The row then goes to the very top: with rows 3, 20, 30 a message
        // from 30 gives 30, 3, 20. The next reload puts the members-online entry first again.
        auto row = *found;
        if (!message->isRead)
            ++row->unreadMsgNumber;
        takeMessage(*row, *message);
        rows.erase(found);
        rows.insert(rows.begin(), std::move(row));
        return redraw();
    }
    cancelAllActions();
    auto row = copyOf(hub()->getChatFriendWithUidFromLocal(message->friendUid));
    bool stranger = !row;
    // A partner the hub does not know gets a row with the nickname from the message, which serves
    // until the names reply replaces it.
    if (stranger) {
        row = std::make_shared<UserInfo>();
        row->uid = message->friendUid;
        row->nickName = message->friendNickname;
    }
    // Set and not counted up, because the copied member may bring along an unread count of its
    // own.
    row->unreadMsgNumber = message->isRead ? 0 : 1;
    takeMessage(*row, *message);
    rows.insert(rows.begin(), row);
    // Asked for after the row is in the list, since the reply only fills in rows it finds there.
    if (stranger)
        makeHttpRequestForUids({ row->uid }, ChatListRequests::CATALOG_MEMBER_NAMES);
    redraw();
}

void ConversationViewController::processOpenChatViewEvent(const kit::Notification& note)
{
    const auto* uid = kit::unbox<std::uint32_t>(note.object);
    if (!uid)
        return;
    // Clears the count on the displayed row only; nothing is written to the store here.
    for (auto& row : entries()) {
        if (row->uid == *uid)
            row->unreadMsgNumber = 0;
    }
    redraw();
}

void ConversationViewController::processUserNotifyEvent(const kit::Notification&)
{
    auto fresh = hub()->getLastRecommentUser();
    // With no notice to show, an existing notices row stays where it is.
    if (!fresh)
        return;
    auto& rows = entries();
    // The old notices row goes before the new one is inserted, so notices do not pile up as
    // separate rows. Rows 3, 2, 50 become the new notice, 3, 50.
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                   [](const auto& row) { return row->uid == ChatDataController::kNoticesUid; }),
        rows.end());
    rows.insert(rows.begin(), std::move(fresh));
    redraw();
}

void ConversationViewController::enterNormalMode()
{
    // Does nothing when the parent is no SegmentedHome, as when the list is shown by itself.
    if (auto home = std::dynamic_pointer_cast<SegmentedHome>(parentViewController()))
        home->setNormalMode();
}

// The table

double ConversationViewController::heightForRowAtIndexPath(TableView&, IndexPath)
{
    return kRowHeight;
}

std::shared_ptr<kit::ui::TableViewCell> ConversationViewController::cellForRowAtIndexPath(TableView& tableView,
    IndexPath indexPath)
{
    auto cell = tableView.dequeueReusableCell<UnReadUserCell>(kConversationCellId);
    if (!cell)
        cell = UnReadUserCell::initWithStyle(kit::ui::TableViewCellStyle::Default, kConversationCellId);
    const auto& row = entries().at(size_t(indexPath.row));
    // Rows that pass by while the table is dragged or still rolling start no download here, which
    // avoids loading pictures nobody stops at.
    if (!tableView.isDragging() && !tableView.isDecelerating() && !row->avatarImage)
        startIconDownload(row, indexPath);
    cell->setUser(row);
    return cell;
}

void ConversationViewController::appImageDidLoad(IndexPath indexPath)
{
    ATUsersTableViewController::appImageDidLoad(indexPath);
    // The cell may have scrolled away and the list may have become shorter during the download, so
    // both are checked before the picture is shown.
    auto cell = tableView() ? std::dynamic_pointer_cast<UnReadUserCell>(tableView()->cellForRowAtIndexPath(indexPath))
                            : nullptr;
    if (cell && size_t(indexPath.row) < entries().size())
        cell->setUser(entries()[size_t(indexPath.row)]);
}

void ConversationViewController::didSelectUserAtIndexPath(IndexPath indexPath)
{
    if (size_t(indexPath.row) < entries().size())
        openRow(entries()[size_t(indexPath.row)]);
}

// The reserved uids open screens of their own; any other row opens a chat with its partner.
void ConversationViewController::openRow(const std::shared_ptr<UserInfo>& row)
{
    if (row->uid == kOnlineUsersUid)
        return push(ChatOnlineTableViewController::create());
    if (row->uid == ChatDataController::kNoticesUid) {
        // The notice list is made by name through the registry and receives copies, so that it
        // shares no member objects with the notify manager.
        ScreenRequest request("NotifyUsersListViewController");
        for (const auto& notice : hub()->notifyManager().entries())
            request.entries.push_back(copyOf(notice));
        auto list = ScreenRegistry::shared().makeScreen(request);
        if (!list)
            kit::log::warning("conversation list: no notice list to open");
        // A list that could not be made is passed on as null, which push ignores.
        return push(std::move(list));
    }
    ChatMemberOpener::openChat(*this, row);
}

void ConversationViewController::push(std::shared_ptr<kit::ui::ViewController> screen)
{
    auto navigation = navigationController();
    if (screen && navigation)
        navigation->pushViewController(std::move(screen), true);
}

bool ConversationViewController::canEditRowAtIndexPath(TableView&, IndexPath indexPath)
{
    // The members-online entry cannot be deleted: it stands for no stored conversation and each
    // reload makes it anew.
    return size_t(indexPath.row) < entries().size() && entries()[size_t(indexPath.row)]->uid != kOnlineUsersUid;
}

void ConversationViewController::commitEditingStyle(TableView&, kit::ui::TableViewCellEditingStyle style,
    IndexPath indexPath)
{
    if (style == kit::ui::TableViewCellEditingStyle::Delete && size_t(indexPath.row) < entries().size())
        deleteRow(size_t(indexPath.row));
}

// Expects a valid index, which commitEditingStyle has checked.
void ConversationViewController::deleteRow(size_t row)
{
    // Copied out, because the row leaves the list below.
    uint32_t uid = entries()[row]->uid;
    if (uid == kOnlineUsersUid)
        return;
    // Notices are kept by the notify manager and not as chat messages, so they are cleared there.
    if (uid == ChatDataController::kNoticesUid)
        hub()->notifyManager().clear();
    else if (!hub()->deleteChatMsgFromUser(uid))
        kit::log::warning("conversation list: the messages were not deleted");
    // The list must shrink before the table is told, so that the table's row count and entries()
    // agree when it asks for rows again. A store that could not delete is logged and does not stop
    // the removal.
    entries().erase(entries().begin() + static_cast<std::ptrdiff_t>(row));
    if (tableView())
        tableView()->deleteRowsAtIndexPaths({ { 0, int(row) } }, kit::ui::TableViewRowAnimation::None);
    // Deleted messages may have been unread, so the total is announced after the store has
    // changed.
    hub()->notifyNewMsgCountChanged();
    if (entries().empty())
        freshViewWithConnectError(false);
}

} // namespace zelmora
