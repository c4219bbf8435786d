/*
 * Registers the chat screens by name, each with a factory that calls the screen's create() when a
 * request comes in. The chat itself is the one that can refuse: it needs a peer, which peerOf()
 * takes from the request or the stored friends, and gives null without one. The home screen reads
 * an optional index from the request, and the remaining factories ignore it.
 */
#include "Chat/ChatScreens.h"

#include "Chat/ChatDataController.h"
#include "Chat/ChatFriendsTableViewController.h"
#include "Chat/ChatHomeViewController.h"
#include "Chat/ChatOnlineTableViewController.h"
#include "Chat/ChatViewController.h"
#include "Chat/ConversationViewController.h"
#include "Handoff/ScreenRegistry.h"
#include "Modal/UserInfo.h"

namespace zelmora {

namespace {

// The member to chat with: the one the opener gave, else the stored chat friend with that uid.
std::shared_ptr<UserInfo> peerOf(const ScreenRequest& request)
{
    if (request.member)
        return request.member;
    if (!request.memberId)
        return nullptr;
    if (auto stored = ChatDataController::sharedInstance()->getChatFriendWithUidFromLocal(*request.memberId))
        return stored;
    // A uid that is not among the stored friends still opens a chat. The member made here has only
    // its uid set; the other fields keep their defaults.
    auto member = std::make_shared<UserInfo>();
    member->uid = *request.memberId;
    return member;
}

} // namespace

void registerChatScreens(ScreenRegistry& registry)
{
    // Comes before the registrations, so the hub is provided before a factory can run.
    ChatDataController::provideChatHub();
    registry.registerScreen("ChatViewController",
        [](const ScreenRequest& request) -> std::shared_ptr<kit::ui::ViewController> {
            auto peer = peerOf(request);
            if (!peer)
                return nullptr; // A chat needs a member.
            auto screen = ChatViewController::create();
            // The peer is set before the screen is returned, so whoever shows it gets a screen
            // that knows its member.
            screen->setCurUser(std::move(peer));
            screen->setHidesBottomBarWhenPushed(true);
            return screen;
        });
    registry.registerScreen("ConversationViewController",
        [](const ScreenRequest&) -> std::shared_ptr<kit::ui::ViewController> {
            return ConversationViewController::create();
        });
    registry.registerScreen("ChatOnlineTableViewController",
        [](const ScreenRequest&) -> std::shared_ptr<kit::ui::ViewController> {
            return ChatOnlineTableViewController::create();
        });
    registry.registerScreen("ChatFriendsTableViewController",
        [](const ScreenRequest&) -> std::shared_ptr<kit::ui::ViewController> {
            return ChatFriendsTableViewController::create();
        });
    registry.registerScreen("ChatHomeViewController",
        [](const ScreenRequest& request) -> std::shared_ptr<kit::ui::ViewController> {
            auto home = ChatHomeViewController::create();
            // The test is for presence and not for the value, so an index of 0 is passed on too.
            if (request.gotoIndex)
                home->setGotoIndex(*request.gotoIndex);
            return home;
        });
}

} // namespace zelmora
