#pragma once

// A chat list as the root of a navigation controller in a key window, over the real chat hub on
// its local chat server (ChatHubFixture), with the HTTP requests scripted. Store rows are written
// through the hub's store directly.

#include "tests/Chat/ChatHubFixture.h"

#include "Common/EmptyContentView.h"
#include "Handoff/ScreenRegistry.h"
#include "Modal/UserInfo.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"
#include "kit/ui/Window.h"

#include <string>
#include <vector>

namespace zelmora::testing {

class ChatListsFixture : public ChatHubFixture {
protected:
    ChatListsFixture()
    {
        kit::testing::resetUserInterface();
        ScreenRegistry::resetShared();
        ServiceHosts hosts = ServiceHosts::shared();
        hosts.apiHost2 = "http://geo.test";
        ServiceHosts::setShared(hosts);
    }
    ~ChatListsFixture() override
    {
        navigation.reset();
        window.reset();
        ScreenRegistry::resetShared();
        kit::testing::resetUserInterface();
    }

    void show(std::shared_ptr<kit::ui::ViewController> screen)
    {
        navigation = kit::ui::NavigationController::create(std::move(screen));
        window = kit::ui::Window::create(kit::ui::Screen::mainScreen().bounds());
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        settle();
    }

    static void settle()
    {
        kit::RunLoop::main().runUntilIdle();
        kit::RunLoop::main().advance(0.5);
    }

    // A message from the partner, stored as received at `createdAt`.
    void storeMessage(std::uint32_t from, const std::string& content, std::int64_t createdAt, bool read = false)
    {
        ChatMessage message;
        message.msgId = "m" + std::to_string(++m_messages);
        message.friendUid = from;
        message.createdAt = createdAt;
        message.content = content;
        message.isRead = read;
        ASSERT_TRUE(hub->database().insertChatMsg(message));
    }
    void storeFriend(std::uint32_t uid, const std::string& nickName)
    {
        UserInfo member;
        member.uid = uid;
        member.nickName = nickName;
        member.avatarURL = "http://a/" + std::to_string(uid) + ".jpg";
        ASSERT_TRUE(hub->database().insertChatFriend(member));
    }

    static std::vector<std::string> uidsOf(const std::vector<std::shared_ptr<UserInfo>>& rows)
    {
        std::vector<std::string> uids;
        for (const auto& row : rows)
            uids.push_back(std::to_string(row->uid));
        return uids;
    }

    std::shared_ptr<kit::ui::NavigationController> navigation;
    std::shared_ptr<kit::ui::Window> window;

private:
    int m_messages = 0;
};

} // namespace zelmora::testing
