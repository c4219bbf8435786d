#pragma once

// The chat hub, one per process, as the frame and the other features reach it: nobody else talks
// to the chat link or the chat store. The chat feature hands its accessor to setProvider() at
// start-up; until then there is none. The hub posts ZelmoraMsgUnRead and ZelmoraNewMsgCountChanged
// (NamedEvents.h). Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace zelmora {

class ChatMessage;
class UserInfo;

class ChatHub {
public:
    using Provider = std::function<std::shared_ptr<ChatHub>()>;

    static void setProvider(Provider provider);
    // The hub, or nothing while no feature has provided one.
    static std::shared_ptr<ChatHub> sharedInstance();

    virtual ~ChatHub() = default;

    // Stops any running work, then starts the chat link, opens the chat store and checks for new
    // customer-service mails.
    virtual void startWork() = 0;
    // Stops the link, closes the store, cancels the hub's requests and clears its notices.
    virtual void stopWork() = 0;
    // Starts the link again and reopens the store when it is closed.
    virtual void resumeWork() = 0;
    virtual bool isSocketConnected() const = 0;
    // Once the link reports its disconnection the hub ends the application's background task.
    virtual void disConnectSocket() = 0;
    // Unread chat messages in the store plus unread notices.
    virtual long numberOfUnreadChatMsg() const = 0;
    // False when the link is down: the hub starts reconnecting and the message is dropped.
    virtual bool sendChatMsg(std::shared_ptr<ChatMessage> message) = 0;
    // Marks the conversation as the open one and its messages as read; endChatWith forgets it.
    virtual void beginChatWith(uint32_t uid) = 0;
    virtual void endChatWith(uint32_t uid) = 0;
    // The members behind the member notices, newest first, and how many of them are unread; the
    // notice list clears the count when it opens.
    virtual std::vector<std::shared_ptr<UserInfo>> noticeMembers() const { return {}; }
    virtual void setNoticeUnReadCount(uint32_t) { }
};

} // namespace zelmora
