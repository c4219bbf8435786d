/*
 * Joins the chat link, an HTTP request queue and the screens' own calls to one message store and
 * the application's notifications. A received frame enters at dealSocketReceiveMsg, is sorted by
 * its "cmd", and its handler writes what must be kept before posting an event, so that observers
 * who query the store find the new rows. Customer-service messages go out as HTTP requests
 * instead, and each request's tag leads the reply back to its message. stopWork closes the store
 * and drops the pending posts, notices and awaited acknowledgements of one sign-in, which is why
 * startWork runs it first.
 */
#include "Chat/ChatDataController.h"

#include "Chat/ChatFrameReader.h"
#include "Chat/ChatFrameText.h"
#include "Chat/ChatHubEvents.h"
#include "Chat/CustomerServiceRequests.h"
#include "Common/ShareData.h"
#include "Connect/TFHttpAsyncAction.h"
#include "Extends/NSDictionary+Additions.h"
#include "Extends/ShownText.h"
#include "Handoff/AppDelegateServices.h"
#include "Handoff/NamedEvents.h"
#include "Modal/Incentive.h"
#include "kit/foundation/Boxed.h"
#include "kit/foundation/Date.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Text.h"
#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/ui/Application.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace zelmora {

namespace {

// Retcode given to a customer-service message whose request failed or was answered with anything
// but success; a delivered one gets 0.
constexpr int kServiceFailed = 500;
constexpr double kMailCheckWindowSeconds = 604800; // A first check looks back a week.
constexpr double kFriendsCheckDelaySeconds = 1;
// Holds the ctime taken from the last friends list (cmd 60); checkNewChatFriends sends it back as
// the point to ask from.
constexpr const char* kFriendsTimeKey = "update_chat_friend_time";
// Holds the time at which the last successful mail check was handled, in the text form the next
// request takes.
constexpr const char* kCustomerMailTimeKey = "update_customer_mail_time";

using Members = std::vector<std::shared_ptr<UserInfo>>;

// Returned by reference, because sharedInstance fills this one slot and resetSharedInstance
// empties it.
std::shared_ptr<ChatDataController>& sharedHub()
{
    static std::shared_ptr<ChatDataController> hub;
    return hub;
}

double now() { return kit::Date::now().timeIntervalSince1970(); }

// Rounded down: 1000.9 gives 1000.
std::int64_t wholeSecondsNow() { return static_cast<std::int64_t>(std::floor(now())); }

// A new object on each call, so callers can set counts and dates on it without changing an entry
// handed out earlier.
std::shared_ptr<UserInfo> pseudoPartner(std::uint32_t uid, const char* nickKey, const char* image)
{
    auto partner = std::make_shared<UserInfo>();
    partner->uid = uid;
    partner->nickName = kit::localized(nickKey);
    partner->avatarImage = kit::ui::Image::imageNamed(image);
    return partner;
}

// The result refers into the frame, or to a static empty value when there is no "data", so it must
// not outlive the frame.
const kit::Value& dataOf(const kit::Value& frame)
{
    static const kit::Value none;
    const kit::Value* data = kit::findValue(frame, "data");
    return data ? *data : none;
}

} // namespace

std::shared_ptr<ChatDataController> ChatDataController::sharedInstance()
{
    auto& hub = sharedHub();
    if (!hub)
        hub = create();
    return hub;
}

void ChatDataController::resetSharedInstance()
{
    // The slot is emptied before the old hub stops, and the local pointer keeps that hub alive
    // until stopWork returns. Code that asks for the shared hub meanwhile gets a new one.
    if (auto hub = std::exchange(sharedHub(), nullptr))
        hub->stopWork();
}

void ChatDataController::provideChatHub()
{
    // The function captures no hub, so it holds no pointer that a later resetSharedInstance would
    // leave behind.
    ChatHub::setProvider([] { return std::static_pointer_cast<ChatHub>(sharedInstance()); });
}

std::shared_ptr<ChatDataController> ChatDataController::create()
{
    // The delegate and the observer below need a weak pointer to the hub, so they are set up here,
    // once a shared pointer owns it, and not in the constructor.
    auto hub = std::make_shared<ChatDataController>(Private {});
    hub->m_clientSocket = IMChatSocket::create();
    hub->m_clientSocket->setDelegate(hub->weakSelf<ChatDataController>());
    // m_working is false already; the call is there for the link, which must not start on its own
    // before sign-in.
    hub->setWorking(false);
    // The process ends without destroying the hub: the store is closed here, so that its log is
    // checkpointed into the file rather than left for the next start to replay.
    hub->m_terminationObserver =
        kit::NotificationCenter::defaultCenter().addObserver(kit::ui::ApplicationWillTerminateNotification,
            [weak = hub->weakSelf<ChatDataController>()](const kit::Notification&) {
                // Held weakly, since a strong pointer in the observer would keep the hub alive for
                // as long as the observer is registered.
                if (auto self = weak.lock())
                    self->m_database.closeDB();
            });
    return hub;
}

ChatDataController::ChatDataController(Private)
    : m_nextFeedbackTag(CustomerServiceRequests::kFirstFeedbackTag)
{
}

ChatDataController::~ChatDataController() { m_actionQueue.stopAllActions(); }

// Life cycle

void ChatDataController::startWork()
{
    // Clears what an earlier sign-in left, also when startWork is called twice in a row. Without a
    // signed-in member the hub then simply stays stopped.
    stopWork();
    if (ShareData::sharedInstance().currentUid() == 0)
        return;
    // Set before the link starts, because the requests made on connecting go through send, which
    // refuses them while the hub does not work.
    setWorking(true);
    m_clientSocket->startWork();
    // A store that fails to open does not end the start: the link stays up, and resumeWork tries
    // to open the store again.
    if (!m_database.openDB())
        kit::log::warning("chat hub: the chat store could not be opened");
    // Follows the opening of the store, where the time of the last check is read.
    checkNewCustomerMails();
}

void ChatDataController::resumeWork()
{
    // Becoming active while signed out must open neither link nor store. Unlike startWork, the
    // steps below keep the notices, pending posts and awaited acknowledgements, as the same member
    // goes on.
    if (!m_working)
        return;
    m_clientSocket->startWork();
    if (!m_database.isOpened() && !m_database.openDB())
        kit::log::warning("chat hub: the chat store could not be opened");
}

void ChatDataController::stopWork()
{
    // Comes first, so that the network's return cannot start the link again while the rest is
    // being shut down, and sends are refused from here on.
    setWorking(false);
    m_clientSocket->stopWork();
    m_database.closeDB();
    cancelAllActions();
    m_notifyManager.clear();
    m_sentPartners.clear();
}

// Closes the link alone: m_working stays set, so resumeWork can bring the link back with the
// notices and pending posts still in place.
void ChatDataController::disConnectSocket() { m_clientSocket->stopWork(); }

bool ChatDataController::isSocketConnected() const { return m_clientSocket->isConnected(); }

// While stopped there is nobody to connect for, so the network's return must not start the link.
void ChatDataController::setWorking(bool working)
{
    m_working = working;
    m_clientSocket->setStartsWhenReachable(working);
}

void ChatDataController::didDisconnect()
{
    if (auto services = AppDelegateServices::current())
        services->endBackGroundTask();
}

// Received frames

void ChatDataController::dealSocketReceiveMsg(const kit::Value& frame)
{
    auto keepAlive = sharedSelf<ChatDataController>(); // Observers may reset the shared hub.
    // A frame without "cmd" reads as 0 and takes the default branch, so it still reaches observers
    // as ZelmoraMsgNotify.
    switch (getIntValueForKey(frame, "cmd", 0)) {
    case 54: return dealConnectMsg(frame);
    case 60:
    case 61: return dealUsersListMsg(frame);
    case 62: return dealOfflineChatMsg(frame);
    case 63: return dealUserInfoMsg(frame);
    case 102:
    case 103:
    case 104:
    case 1300:
    case 1301:
    case 1353:
    case 1355: return dealUserNotifyMsg(frame);
    case 122: return dealChatMsg(frame);
    case 124: return dealUserStateMsg(frame);
    case 125: return dealServiecesMsg(frame);
    case 1350: return dealIncentiveMsg(frame);
    default: return dealNotifyMsg(frame);
    }
}

void ChatDataController::dealConnectMsg(const kit::Value&)
{
    getOfflineChatMsg();
    checkNewChatFriends();
}

void ChatDataController::dealUsersListMsg(const kit::Value& frame)
{
    bool friends = getIntValueForKey(frame, "cmd", 0) == 60;
    std::int64_t firstTime = 0;
    Members members;
    for (const auto& item : getArrayValueForKey(frame, "data", kit::Value::array())) {
        // Keeps the first ctime that is not 0, and does so before the entry can be skipped, so an
        // unreadable first member still counts. With ctimes 0, 900 and 800 the result is 900.
        if (firstTime == 0)
            firstTime = getLongLongValueValueForKey(item, "ctime", 0);
        // These lists give the online field as a boolean, whereas a single friend's details (cmd
        // 63) give it as an integer.
        auto member = ChatFrameReader::memberOf(item, ChatFrameReader::OnlineField::Boolean);
        if (!member)
            continue;
        if (friends && !m_database.insertChatFriend(*member))
            kit::log::warning("chat hub: chat friend not stored");
        members.push_back(std::move(member));
    }
    // A list without any ctime leaves the stored time alone; writing 0 would make the next check
    // ask for everything from the beginning.
    if (friends && firstTime != 0 && !m_database.setConfig(kFriendsTimeKey, std::to_string(firstTime)))
        kit::log::warning("chat hub: chat friends' time not stored");
    // An empty online list is news, as nobody is online, and is posted; an empty friends list
    // means no change and is not.
    if (!friends)
        post(ZelmoraChatOnlineList, kit::Boxed<Members>::create(std::move(members)));
    else if (!members.empty())
        post(ZelmoraChatFriendList, kit::Boxed<Members>::create(std::move(members)));
}

void ChatDataController::dealOfflineChatMsg(const kit::Value& frame)
{
    kit::Value items = getArrayValueForKey(dataOf(frame), "msg", kit::Value::array());
    std::vector<std::shared_ptr<ChatMessage>> batch;
    std::vector<std::uint32_t> senders;
    for (const auto& item : items) {
        // Raised to 0 before the cast, so a negative uid is skipped below: -3 becomes 0 instead of
        // wrapping round to 4294967293.
        auto sender = static_cast<std::uint32_t>(std::max<std::int64_t>(0, getLongLongValueValueForKey(item, "uid", 0)));
        if (sender == 0)
            continue;
        for (const auto& content : getArrayValueForKey(item, "con", kit::Value::array()))
            batch.push_back(ChatFrameReader::offlineMessage(sender, content));
        senders.push_back(sender);
    }
    // The whole batch is stored before the event, so a screen that reloads on it finds all the
    // rows. The lookups in between only send requests, whose answers arrive later as frames of
    // their own.
    storeMessages(batch);
    for (auto sender : senders)
        checkIsNewFriend(sender);
    if (!batch.empty())
        post(ZelmoraMsgUnRead); // One event for the batch, and no count event.
}

void ChatDataController::dealUserInfoMsg(const kit::Value& frame)
{
    const kit::Value& data = dataOf(frame);
    // Both fields read as 0 when missing, so an answer that lacks either is dropped without being
    // stored or posted.
    if (getIntValueForKey(data, "tag", 0) == 0 || getLongLongValueValueForKey(data, "uid", 0) == 0)
        return;
    auto member = ChatFrameReader::memberOf(data, ChatFrameReader::OnlineField::Integer);
    if (!member)
        return;
    if (!m_database.insertChatFriend(*member))
        kit::log::warning("chat hub: chat friend not stored");
    // Posted even when the row could not be stored, so a screen waiting for the details still gets
    // them.
    post(ZelmoraChatFriend, kit::Boxed<std::shared_ptr<UserInfo>>::create(member));
}

void ChatDataController::dealUserNotifyMsg(const kit::Value& frame)
{
    m_notifyManager.addNewMatchUser(ChatFrameReader::noticeOf(getIntValueForKey(frame, "cmd", 0), dataOf(frame)));
    // Comes after the notice is added, because the posted number includes the unread notices.
    notifyNewMsgCountChanged();
    post(ZelmoraMsgUserNotify, nullptr, frame);
}

void ChatDataController::dealChatMsg(const kit::Value& frame)
{
    // The reader below gets the whole frame, so the check that "data" is an object has to be made
    // here.
    if (!dataOf(frame).is_object())
        return;
    auto message = ChatMessage::chatMessageWithJsonDictionary(frame);
    ChatFrameReader::cutLongTexts(*message);
    if (message->isAck) {
        // Taken out even when the acknowledgement names its partner, so that an answered message
        // no longer holds a place in the list. If a message sent to 812 is acknowledged with
        // partner 0, it is stored under 812.
        auto sentTo = takeSentPartner(message->msgId);
        if (message->friendUid == 0)
            message->friendUid = sentTo.value_or(0);
    }
    // Stored without a partner, a message would open a conversation with nobody that no list can
    // ever name. The chat screen still learns of an acknowledgement: it settles the sent message.
    if (message->friendUid == 0 && !message->isAck) {
        kit::log::warning("chat hub: a chat message without its sender dropped");
        return;
    }
    // Marked before storing, so that the row goes in as read and a message shown in the open chat
    // is not counted as unread.
    if (!message->isAck && m_chatingWithUserId != 0 && message->friendUid == m_chatingWithUserId)
        message->isRead = true;
    // Decides on storing only. A message with an error, or an acknowledgement whose partner stays
    // unknown, gets no row, but the event below still goes out.
    if (message->friendUid == 0) {
        kit::log::warning("chat hub: the acknowledgement of a message to nobody known not stored");
    } else if (!message->hasError()) {
        storeMessage(*message);
        checkIsNewFriend(message->friendUid);
    }
    // A read message changes no unread count, so it is posted with its frame and without a count
    // event; any other goes out as unread, followed by the new count.
    if (message->isRead) {
        postMessage(ZelmoraMsgChat, message, frame);
        return;
    }
    postMessage(ZelmoraMsgUnRead, message, {});
    notifyNewMsgCountChanged();
}

void ChatDataController::dealUserStateMsg(const kit::Value& frame)
{
    // Observers get a null object when "data" is missing or null, and must test for it.
    const kit::Value* uids = kit::findValue(frame, "data");
    post(ZelmoraUserState, uids && !uids->is_null() ? kit::Boxed<kit::Value>::create(*uids) : nullptr);
}

void ChatDataController::dealServiecesMsg(const kit::Value& frame) { post(ZelmoraBuyService, nullptr, frame); }

void ChatDataController::dealIncentiveMsg(const kit::Value& frame)
{
    // Made with the first incentive, so incentiveManager() returns null until one has arrived.
    if (!m_incentiveManager)
        m_incentiveManager = std::make_shared<IncentiveManager>();
    const kit::Value& data = dataOf(frame);
    auto incentive = Incentive::incentiveWithJsonDictionary(data.is_object() ? data : kit::Value::object());
    bool cut = ShownText::cut(incentive->orderid);
    // The call stands to the left of the || so that it runs even when an earlier text was cut; the
    // other way round, the first cut would leave the remaining texts at full length.
    cut = ShownText::cut(incentive->ruleid) || cut;
    cut = ShownText::cut(incentive->summary) || cut;
    if (cut)
        kit::log::warning("chat hub: an incentive's texts cut");
    m_incentiveManager->addIncetive(std::move(incentive));
}

void ChatDataController::dealNotifyMsg(const kit::Value& frame) { post(ZelmoraMsgNotify, nullptr, frame); }

void ChatDataController::storeMessage(ChatMessage& message)
{
    // Observers hear of the message all the same: the chat screen must learn of its acknowledgement.
    if (!m_database.insertChatMsg(message))
        kit::log::warning("chat hub: message not stored");
}

void ChatDataController::storeMessages(const std::vector<std::shared_ptr<ChatMessage>>& messages)
{
    // The store answers how many rows it took: with 10 messages and 7 stored, the log names 3.
    std::size_t stored = m_database.insertChatMsgs(messages);
    if (stored < messages.size())
        kit::log::warning("chat hub: " + std::to_string(messages.size() - stored) + " messages not stored");
}

void ChatDataController::post(const char* name, std::shared_ptr<kit::Object> object, kit::Value userInfo)
{
    kit::NotificationCenter::defaultCenter().post(name, std::move(object), std::move(userInfo));
}

void ChatDataController::postMessage(const char* name, const std::shared_ptr<ChatMessage>& message,
    kit::Value userInfo)
{
    // Notifications carry a kit::Object, hence the box. It holds the shared pointer and not a copy
    // of the message, so a change made by one observer is seen by the others.
    post(name, kit::Boxed<std::shared_ptr<ChatMessage>>::create(message), std::move(userInfo));
}

// Unread counts

long ChatDataController::numberOfUnreadChatMsg() const
{
    long stored = std::max(0, m_database.numberOfUnreadChatMsg()); // A closed store answers -1.
    // With 3 unread messages and 2 unread notices this gives 5; with the store closed, the 2
    // notices remain.
    return stored + static_cast<long>(m_notifyManager.unReadCount());
}

int ChatDataController::numberOfFriendWithUnreadChatMsg() const
{
    // The notices share a single entry in the conversation list, so they add 1 however many there
    // are.
    return m_database.numberOfFriendWithUnreadChatMsg() + (m_notifyManager.hasNotify() ? 1 : 0);
}

void ChatDataController::notifyNewMsgCountChanged()
{
    // The number is counted afresh at this point, so callers must have stored or marked their
    // change before calling.
    post(ZelmoraNewMsgCountChanged, nullptr, { { "Number", numberOfUnreadChatMsg() } });
}

// Sending

bool ChatDataController::send(const std::string& body)
{
    // A send would wake a stopped link; while the hub does not work there is nobody to send for.
    return m_working && m_clientSocket->sendMessage(body);
}

bool ChatDataController::sendChatMsg(std::shared_ptr<ChatMessage> message)
{
    if (!message)
        return false;
    int32_t type = message->msgType;
    bool carriedByLink
        = type == ChatMessage::kPhotoType || type == ChatMessage::kGiftType || type == ChatMessage::kAnimatedEmoticonType;
    // Service mail goes over HTTP whoever it is for. Other types do so only when written to
    // customer service, except the three that the link carries: a text to partner 1 is posted, a
    // photo to partner 1 goes over the link.
    if (type == ChatMessage::kServiceMailType || (!carriedByLink && message->friendUid == kServiceUid)) {
        sendMailToCustomer(std::move(message));
        return true;
    }
    if (!send(ChatFrameText::chatMessage(*message)))
        return false;
    // Only after the frame was queued; a refused message will get no acknowledgement and would
    // just take up a place.
    rememberSentPartner(*message);
    return true;
}

void ChatDataController::rememberSentPartner(const ChatMessage& message)
{
    // Each call adds one entry, so testing for equality is enough to hold the limit: with 100
    // waiting, the next message pushes out the oldest.
    if (m_sentPartners.size() == kMaxAwaitedAcknowledgements)
        m_sentPartners.pop_front(); // Long unanswered: its acknowledgement is not coming.
    m_sentPartners.emplace_back(message.msgId, message.friendUid);
}

std::optional<std::uint32_t> ChatDataController::takeSentPartner(const std::string& msgId)
{
    // Searched from the oldest, so if an id was sent twice, the earlier sending is answered first.
    auto sent = std::find_if(m_sentPartners.begin(), m_sentPartners.end(),
        [&](const auto& entry) { return entry.first == msgId; });
    if (sent == m_sentPartners.end())
        return std::nullopt;
    // Copied out first, because erasing the entry invalidates the iterator.
    std::uint32_t partner = sent->second;
    m_sentPartners.erase(sent);
    return partner;
}

void ChatDataController::notifyIsTypingTo(std::uint32_t uid) { send(ChatFrameText::partnerNotice(ChatFrameText::kTyping, uid)); }

void ChatDataController::notifyBeginVoiceTo(std::uint32_t uid)
{
    send(ChatFrameText::partnerNotice(ChatFrameText::kVoiceBegun, uid));
}

void ChatDataController::notifyEndVoiceTo(std::uint32_t uid)
{
    send(ChatFrameText::partnerNotice(ChatFrameText::kVoiceEnded, uid));
}

void ChatDataController::getChatFriendInfoFromNet(std::uint32_t uid) { send(ChatFrameText::friendInfo(uid)); }

void ChatDataController::getChatFriendsAfterTime(std::int64_t ctime) { send(ChatFrameText::friendsAfterTime(ctime)); }

void ChatDataController::getOfflineChatMsg() { send(ChatFrameText::offlineMessages()); }

void ChatDataController::getOnlineUsersFromNet()
{
    // Without a current member the age is sent as 0.
    auto me = ShareData::sharedInstance().curUserInfo();
    send(ChatFrameText::onlineUsers(me ? me->age : 0));
}

void ChatDataController::buyService(int type, std::uint32_t with) { send(ChatFrameText::buyService(type, with)); }

void ChatDataController::getUserOnlineState(const std::vector<std::shared_ptr<UserInfo>>& users)
{
    std::vector<std::uint32_t> uids;
    for (const auto& user : users) {
        if (user)
            uids.push_back(user->uid);
    }
    if (!uids.empty())
        send(ChatFrameText::userOnlineState(uids));
}

bool ChatDataController::blockUser(std::uint32_t uid) { return send(ChatFrameText::blockNotice(ChatFrameText::kBlock, uid)); }

bool ChatDataController::unBlockUser(std::uint32_t uid)
{
    return send(ChatFrameText::blockNotice(ChatFrameText::kUnblock, uid));
}

// The open chat

void ChatDataController::beginChatWith(std::uint32_t uid)
{
    // 0 is the value of m_chatingWithUserId that means no chat is open, so it cannot be a partner.
    if (uid == 0)
        return;
    m_chatingWithUserId = uid;
    // The rows are marked read before the count event at the end, so the number posted no longer
    // includes this partner's messages.
    m_database.setChatMsgIsReadFromUser(uid);
    m_database.updateChatFriend(uid, wholeSecondsNow());
    post(ZelmoraOpenChatView, kit::Boxed<std::uint32_t>::create(uid));
    notifyNewMsgCountChanged();
}

void ChatDataController::endChatWith(std::uint32_t) { m_chatingWithUserId = 0; }

// Queries and changes over the store

std::optional<std::string> ChatDataController::getConfig(const std::string& key) { return m_database.getConfig(key); }

bool ChatDataController::setConfig(const std::string& key, const std::string& andValue)
{
    return m_database.setConfig(key, andValue);
}

Members ChatDataController::getUnReadConversation() { return m_database.getUnReadConversation(); }

Members ChatDataController::getAllConversation()
{
    Members conversations = m_database.getAllConversation();
    // Limited to 0 before the cast: an answer of -1 would otherwise show as 4294967295 unread
    // messages.
    for (auto& partner : conversations)
        partner->unreadMsgNumber = static_cast<std::uint32_t>(std::max(0, m_database.numberOfUnReadChatMsgFrom(partner->uid)));
    if (auto notices = noticesEntry())
        conversations.insert(conversations.begin(), std::move(notices));
    return conversations;
}

std::shared_ptr<UserInfo> ChatDataController::getLastRecommentUser() { return noticesEntry(); }

std::shared_ptr<UserInfo> ChatDataController::noticesEntry() const
{
    if (!m_notifyManager.hasNotify())
        return nullptr;
    auto entry = pseudoPartner(kNoticesUid, "Notify", "chat_notify");
    entry->mostRecentDate = m_notifyManager.lastNotifyTime();
    entry->mostRecentMessage = m_notifyManager.lastNotifyMsg();
    entry->unreadMsgNumber = m_notifyManager.unReadCount();
    return entry;
}

std::vector<std::shared_ptr<ChatMessage>> ChatDataController::getChatMsgFromUser(std::uint32_t uid,
    std::int64_t before, std::int64_t beforePk)
{
    return m_database.getChatMsgFromUser(uid, before, beforePk);
}

int ChatDataController::numberOfChatMsgFrom(std::uint32_t uid) { return m_database.numberOfChatMsgFrom(uid); }

bool ChatDataController::deleteChatMsg(const ChatMessage& message) { return m_database.deleteChatMsg(message); }

bool ChatDataController::deleteChatMsgFromUser(std::uint32_t uid) { return m_database.deleteChatMsgFromUser(uid); }

bool ChatDataController::addChatMsg(ChatMessage& message)
{
    return message.msgType == ChatMessage::kVoiceType && m_database.insertChatMsg(message);
}

std::shared_ptr<UserInfo> ChatDataController::getChatFriendWithUidFromLocal(std::uint32_t uid)
{
    if (uid == kNoticesUid) {
        // Unlike noticesEntry, this gives an entry even when there are no notices, and leaves its
        // most recent date and message unset.
        auto entry = pseudoPartner(kNoticesUid, "Notify", "chat_notify");
        entry->unreadMsgNumber = m_notifyManager.unReadCount();
        return entry;
    }
    if (uid == kServiceUid)
        return pseudoPartner(kServiceUid, "ServiceMail", "chat_service");
    return m_database.getChatFriendWithUid(uid);
}

void ChatDataController::deleteChatFriendWithUidFromLocal(std::uint32_t uid)
{
    m_database.deleteFriend(uid);
    m_database.deleteChatMsgFromUser(uid);
}

bool ChatDataController::isExitChatFriend(std::uint32_t uid) { return m_database.isExitChatFriend(uid); }

bool ChatDataController::insertChatFriend(const UserInfo& friendInfo) { return m_database.insertChatFriend(friendInfo); }

Members ChatDataController::getAllChatFriends(bool checkNewFriends)
{
    if (checkNewFriends) {
        // Held weakly, as the hub may be reset during the wait. The caller gets the friends stored
        // now; changes found by the check are announced later by ZelmoraChatFriendList.
        kit::RunLoop::main().postAfter(kFriendsCheckDelaySeconds, [weak = weakSelf<ChatDataController>()] {
            if (auto self = weak.lock())
                self->checkNewChatFriends();
        });
    }
    return m_database.getAllChatFriends();
}

void ChatDataController::checkNewChatFriends()
{
    auto stored = m_database.getConfig(kFriendsTimeKey);
    std::int64_t since = stored ? kit::longLongValueOfText(*stored) : 0;
    // The difference is taken without its sign, so a stored time slightly ahead of this device's
    // clock also counts as recent. With 1000 stored, no request goes out at 1100, while at 1121
    // friends changed since 1000 are asked for. With nothing stored, the request starts from 0.
    if (stored && std::abs(now() - static_cast<double>(since)) <= kFriendsCheckWindowSeconds)
        return;
    getChatFriendsAfterTime(since);
}

void ChatDataController::checkIsNewFriend(std::uint32_t uid)
{
    if (uid >= kFirstMemberUid && !m_database.isExitChatFriend(uid))
        getChatFriendInfoFromNet(uid);
}

std::shared_ptr<ChatMessage> ChatDataController::chatMsgWithDictionary(const kit::Value& frame)
{
    auto message = ChatMessage::chatMessageWithJsonDictionary(frame);
    if (message->msgType == ChatMessage::kGiftType || message->msgType == ChatMessage::kAnimatedEmoticonType) {
        message->linkURL.clear();
        message->attachmentData.clear();
    }
    return message;
}

// Customer-service channel

void ChatDataController::sendMailToCustomer(std::shared_ptr<ChatMessage> message)
{
    std::uint32_t tag = m_nextFeedbackTag++; // Never reused, so a late reply cannot meet another message.
    auto action =
        CustomerServiceRequests::feedback(*message, tag).formAction(kit::Value(), weakSelf<ChatDataController>());
    // Recorded before the action is queued, so that a result finds its message however early it
    // comes; if the queue refuses the action, the entry is taken out again. The request has been
    // built from the message by now, so the pointer can be moved.
    m_customerPosts[tag] = std::move(message);
    if (!m_actionQueue.addTFActionWithTag(std::move(action)))
        m_customerPosts.erase(tag);
}

void ChatDataController::sendMailToCustomerReturn(std::shared_ptr<ChatMessage> message, const kit::Value& reply)
{
    // Observers get the result in the form of an acknowledgement, like the answer to a message
    // sent on the link.
    message->isAck = true;
    // The service reports success as 1, while the message itself uses 0 for it, so the code is
    // translated and not copied. A reply without "retcode" reads as 0 and counts as failed, and a
    // failed message is not stored.
    if (getIntValueForKey(reply, "retcode", 0) == 1) {
        message->createdAt = wholeSecondsNow();
        message->retcode = 0;
        message->msgStatus = ChatMessage::kStatusDelivered;
        storeMessage(*message);
    } else {
        message->retcode = kServiceFailed;
    }
    postMessage(ZelmoraMsgChat, message, {});
}

void ChatDataController::sendMailToCustomerFailed(std::shared_ptr<ChatMessage> message, const std::string&)
{
    // Ends as a refused reply does, with the same code and event, so observers need not tell the
    // two apart.
    message->retcode = kServiceFailed;
    message->isAck = true;
    postMessage(ZelmoraMsgChat, message, {});
}

void ChatDataController::checkNewCustomerMails()
{
    // A stored time is passed on unchanged, since checkNewCustomerMailsReturn wrote it with
    // timeText as well.
    auto mintime = m_database.getConfig(kCustomerMailTimeKey)
                       .value_or(CustomerServiceRequests::timeText(now() - kMailCheckWindowSeconds));
    // The stored time moves only on a successful reply, so if this request is not queued or fails,
    // the next check covers the same span.
    auto request = CustomerServiceRequests::mailCheck(mintime);
    (void)m_actionQueue.addTFActionWithTag(request.formAction(kit::Value(), weakSelf<ChatDataController>()));
}

void ChatDataController::checkNewCustomerMailsReturn(const kit::Value& reply)
{
    if (getIntValueForKey(reply, "retcode", 0) != 1)
        return;
    // Read once and used both for the mails and as the start of the next check, so both rest on
    // the same moment.
    double handlingTime = now();
    bool unread = false;
    std::vector<std::shared_ptr<ChatMessage>> fresh;
    // Needed beside the store lookup, because the mails are stored only after the loop and a
    // repeat within one reply cannot be found there yet. For ids a, b, a with b already stored,
    // only the first a is kept.
    std::set<std::string> serviceIds;
    for (auto& [mail, hasServiceId] : CustomerServiceRequests::repliesOf(reply, handlingTime)) {
        // The service may list a mail again (the check looks back from a time of this device's
        // clock): one kept under the service's id is not kept twice.
        bool again = hasServiceId
            && (!serviceIds.insert(mail->msgId).second || m_database.hasChatMsgWithId(mail->friendUid, mail->msgId));
        if (again)
            continue;
        // Has to be read before the next line moves the mail away.
        unread = unread || !mail->isRead;
        fresh.push_back(std::move(mail));
    }
    // Stored before the time moves on: if the process ends in between, the next check lists these
    // mails again and those with a service id are recognised, whereas the reverse order could miss
    // them.
    storeMessages(fresh);
    if (!m_database.setConfig(kCustomerMailTimeKey, CustomerServiceRequests::timeText(handlingTime)))
        kit::log::warning("chat hub: customer mail time not stored");
    if (unread)
        notifyNewMsgCountChanged();
}

void ChatDataController::cancelAllActions()
{
    // A late result for a dropped feedback request finds no entry under its tag and is ignored.
    m_actionQueue.stopAllActions();
    m_customerPosts.clear();
}

void ChatDataController::tFHttpAsyncActionDidFinishWithInfo(TFHttpAsyncAction& action, const kit::Value& info)
{
    auto keepAlive = sharedSelf<ChatDataController>();
    std::uint32_t tag = action.tag();
    m_actionQueue.removeFinishedAction(tag); // `action` may be gone from here on.
    if (tag == CustomerServiceRequests::kMailCheckTag)
        return checkNewCustomerMailsReturn(info);
    // extract takes the message out of the map and hands it over in one step, so each one is
    // answered at most once; for an unknown tag it gives an empty node, which tests false.
    if (auto message = m_customerPosts.extract(tag))
        sendMailToCustomerReturn(std::move(message.mapped()), info);
}

void ChatDataController::tFHttpAsyncActionDidFailWithError(TFHttpAsyncAction& action, const std::string& error)
{
    auto keepAlive = sharedSelf<ChatDataController>();
    std::uint32_t tag = action.tag();
    m_actionQueue.removeFinishedAction(tag);
    // A failed mail check was never entered in this map, so it ends here without an event.
    if (auto message = m_customerPosts.extract(tag))
        sendMailToCustomerFailed(std::move(message.mapped()), error);
}

} // namespace zelmora
