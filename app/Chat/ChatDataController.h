#pragma once

// The chat hub: the one object through which the rest of the application reaches live chat. It
// owns the chat link, the signed-in member's chat store, the member notices and its own HTTP
// requests, turns every received frame into stored rows and named events (ChatHubEvents.h,
// ZelmoraMsgUnRead, ZelmoraNewMsgCountChanged), builds every frame sent but the heartbeat
// (ChatFrameText), answers the chat screens' queries over the store, and runs the customer-service
// channel over HTTP (CustomerServiceRequests).
//
// Life cycle, driven by the application delegate: sign-in startWork, sign-out stopWork, the
// background disConnectSocket (the link's disconnect report ends the background task), becoming
// active resumeWork. The hub only talks to the chat server while it works (from startWork to
// stopWork): a link that wakes up by itself meanwhile (the network coming back) is stopped again,
// and sends are dropped, so no connection goes out for nobody. The end of the process closes the
// store.
//
// Received frames, by "cmd":
//   54                        offline messages asked for (62), then the new-friends check
//   60, 61                    chat friends changed (stored) / members online
//   62                        offline messages: stored unread, one ZelmoraMsgUnRead without object
//   63                        one friend's details: stored
//   102-104, 1300, 1301, 1353, 1355   member notices (NotifierManager)
//   122                       a message, or the acknowledgement of one of ours (stored unless it
//                             reports an error other than 100, under the partner the message was
//                             sent to when it names none); a message without a sender is dropped,
//                             and texts are cut as ChatFrameReader cuts them
//   124, 125                  online state, service answer: passed on
//   1350                      an incentive: kept by the IncentiveManager
//   anything else             ZelmoraMsgNotify
//
// Chat partners 1 (customer service) and 2 (member notices) are not members; partners below 5 are
// never looked up as members. Main thread only.

#include "Chat/ChatDataBase.h"
#include "Chat/CustomerServiceRequests.h"
#include "Chat/IMChatSocket.h"
#include "Chat/IMChatSocketDelegate.h"
#include "Chat/NotifierManager.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Connect/TFHttpAsyncActionDelegate.h"
#include "Handoff/ChatHub.h"
#include "Modal/ChatMessage.h"
#include "Modal/IncentiveManager.h"
#include "Modal/UserInfo.h"

#include "kit/foundation/DateFormatter.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Object.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zelmora {

class ChatDataController final : public kit::Object,
                                 public ChatHub,
                                 public IMChatSocketDelegate,
                                 public TFHttpAsyncActionDelegate {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr std::uint32_t kServiceUid = CustomerServiceRequests::kServiceUid;
    static constexpr std::uint32_t kNoticesUid = 2;
    static constexpr std::uint32_t kFirstMemberUid = 5;
    static constexpr double kFriendsCheckWindowSeconds = 120;

    // Made on first use and kept for the process.
    static std::shared_ptr<ChatDataController> sharedInstance();
    // Stops and drops the hub, so that the next sharedInstance() makes a new one (tests).
    static void resetSharedInstance();
    // Makes this hub the one the frame and the other features reach through ChatHub.
    static void provideChatHub();

    static std::shared_ptr<ChatDataController> create();
    explicit ChatDataController(Private);
    ~ChatDataController() override;

    // Life cycle.
    void startWork() override;
    void resumeWork() override;
    void stopWork() override;
    void disConnectSocket() override;
    bool isSocketConnected() const override;

    // Received frames.
    void dealSocketReceiveMsg(const kit::Value& frame) override;
    void didDisconnect() override;

    // Unread counts: the store's (a closed store counts none) plus the notices not looked at.
    long numberOfUnreadChatMsg() const override;
    std::vector<std::shared_ptr<UserInfo>> noticeMembers() const override { return m_notifyManager.entries(); }
    void setNoticeUnReadCount(std::uint32_t count) override { m_notifyManager.setUnReadCount(count); }
    int numberOfFriendWithUnreadChatMsg() const;
    void notifyNewMsgCountChanged();

    // Sending. Only sendChatMsg, blockUser and unBlockUser answer whether the frame was queued.
    bool sendChatMsg(std::shared_ptr<ChatMessage> message) override;
    void notifyIsTypingTo(std::uint32_t uid);
    void notifyBeginVoiceTo(std::uint32_t uid);
    void notifyEndVoiceTo(std::uint32_t uid);
    void getChatFriendInfoFromNet(std::uint32_t uid);
    void getChatFriendsAfterTime(std::int64_t ctime);
    void getOfflineChatMsg();
    void getOnlineUsersFromNet();
    void buyService(int type, std::uint32_t with);
    // Nothing is sent for an empty list.
    void getUserOnlineState(const std::vector<std::shared_ptr<UserInfo>>& users);
    bool blockUser(std::uint32_t uid);
    bool unBlockUser(std::uint32_t uid);

    // The open chat: its partner's messages arrive read.
    void beginChatWith(std::uint32_t uid) override;
    void endChatWith(std::uint32_t uid) override;

    // Queries and changes over the store.
    std::optional<std::string> getConfig(const std::string& key);
    bool setConfig(const std::string& key, const std::string& andValue);
    std::vector<std::shared_ptr<UserInfo>> getUnReadConversation();
    // The store's conversations with their unread counts, after the notices' entry (partner 2)
    // when there are notices.
    std::vector<std::shared_ptr<UserInfo>> getAllConversation();
    // The notices' entry; nothing without notices.
    std::shared_ptr<UserInfo> getLastRecommentUser();
    // A page of history before (before, beforePk); see ChatDataBase.
    std::vector<std::shared_ptr<ChatMessage>> getChatMsgFromUser(std::uint32_t uid, std::int64_t before,
        std::int64_t beforePk = 0);
    int numberOfChatMsgFrom(std::uint32_t uid);
    bool deleteChatMsg(const ChatMessage& message);
    bool deleteChatMsgFromUser(std::uint32_t uid);
    // Stores the member's own voice message once its upload succeeded; NO for any other type.
    bool addChatMsg(ChatMessage& message);
    // Partners 1 and 2 as made-up entries; any other uid as the stored chat friend, or nothing.
    std::shared_ptr<UserInfo> getChatFriendWithUidFromLocal(std::uint32_t uid);
    void deleteChatFriendWithUidFromLocal(std::uint32_t uid);
    bool isExitChatFriend(std::uint32_t uid);
    bool insertChatFriend(const UserInfo& friendInfo);
    // With `checkNewFriends`, the new-friends check follows a second later.
    std::vector<std::shared_ptr<UserInfo>> getAllChatFriends(bool checkNewFriends);
    // Asks for the friends changed since the stored time, unless it lies within two minutes of now.
    void checkNewChatFriends();
    // Asks for a member's details when the member is no stored chat friend.
    void checkIsNewFriend(std::uint32_t uid);
    // A cmd 122 frame read as ChatMessage's reader reads it, except that gifts and animated emoticons
    // take nothing from "ext".
    static std::shared_ptr<ChatMessage> chatMsgWithDictionary(const kit::Value& frame);

    // Customer-service channel.
    void sendMailToCustomer(std::shared_ptr<ChatMessage> message);
    void sendMailToCustomerReturn(std::shared_ptr<ChatMessage> message, const kit::Value& reply);
    void sendMailToCustomerFailed(std::shared_ptr<ChatMessage> message, const std::string& error);
    void checkNewCustomerMails();
    void checkNewCustomerMailsReturn(const kit::Value& reply);
    void cancelAllActions();
    void tFHttpAsyncActionDidFinishWithInfo(TFHttpAsyncAction& action, const kit::Value& info) override;
    void tFHttpAsyncActionDidFailWithError(TFHttpAsyncAction& action, const std::string& error) override;

    ChatDataBase& database() { return m_database; }
    NotifierManager& notifyManager() { return m_notifyManager; }
    const std::shared_ptr<IncentiveManager>& incentiveManager() const { return m_incentiveManager; }
    HttpAsyncActionQueue& actionQueue() { return m_actionQueue; }

private:
    bool send(const std::string& body);
    void post(const char* name, std::shared_ptr<kit::Object> object = nullptr, kit::Value userInfo = {});
    void postMessage(const char* name, const std::shared_ptr<ChatMessage>& message, kit::Value userInfo);
    void storeMessage(ChatMessage& message);
    void storeMessages(const std::vector<std::shared_ptr<ChatMessage>>& messages);
    void setWorking(bool working);
    void rememberSentPartner(const ChatMessage& message);
    // The partner a message of `msgId` was sent to, forgotten as it is answered.
    std::optional<std::uint32_t> takeSentPartner(const std::string& msgId);

    void dealConnectMsg(const kit::Value& frame);
    void dealUsersListMsg(const kit::Value& frame);
    void dealOfflineChatMsg(const kit::Value& frame);
    void dealUserInfoMsg(const kit::Value& frame);
    void dealUserNotifyMsg(const kit::Value& frame);
    void dealChatMsg(const kit::Value& frame);
    void dealUserStateMsg(const kit::Value& frame);
    void dealServiecesMsg(const kit::Value& frame);
    void dealIncentiveMsg(const kit::Value& frame);
    void dealNotifyMsg(const kit::Value& frame);
    std::shared_ptr<UserInfo> noticesEntry() const;

    ChatDataBase m_database;
    std::shared_ptr<IMChatSocket> m_clientSocket;
    std::uint32_t m_chatingWithUserId = 0;
    std::shared_ptr<IncentiveManager> m_incentiveManager;
    HttpAsyncActionQueue m_actionQueue;
    NotifierManager m_notifyManager;
    kit::DateFormatter m_timeFormat { "HH:mm" };
    // The customer-service messages being posted, by their request's tag.
    std::map<std::uint32_t, std::shared_ptr<ChatMessage>> m_customerPosts;
    std::uint32_t m_nextFeedbackTag;
    // The partners of the messages sent on the link and not yet acknowledged, by id, oldest first:
    // an acknowledgement that names no partner ("to" missing or 0) is stored under the one its
    // message went to.
    static constexpr std::size_t kMaxAwaitedAcknowledgements = 100;
    std::deque<std::pair<std::string, std::uint32_t>> m_sentPartners;
    bool m_working = false;
    kit::ObserverToken m_terminationObserver;
};

} // namespace zelmora
