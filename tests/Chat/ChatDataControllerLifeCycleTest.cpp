#include "tests/Chat/ChatHubFixture.h"

#include "Handoff/AppDelegateServices.h"
#include "kit/foundation/Log.h"
#include "kit/ui/Application.h"
#include "kit/ui/ApplicationDelegate.h"

using namespace zelmora;
using zelmora::testing::ChatHubFixture;

namespace {

// The application delegate as the hub sees it: only the background task matters.
struct Frame final : kit::Object, kit::ui::ApplicationDelegate, AppDelegateServices {
    void setNavigationBarStyle(int) override { }
    void gotoView(int, const std::optional<std::string>&) override { }
    void switchToLoginView(unsigned) override { }
    void openWriteMailViewToUser(std::shared_ptr<UserInfo>, int, unsigned) override { }
    void endBackGroundTask() override { ++endedTasks; }
    int endedTasks = 0;
};

class ChatHubLifeCycleTest : public ChatHubFixture {
protected:
    ChatHubLifeCycleTest() { kit::ui::Application::sharedApplication().setDelegate(frameDelegate); }
    ~ChatHubLifeCycleTest() override { kit::ui::Application::sharedApplication().setDelegate(nullptr); }

    std::shared_ptr<Frame> frameDelegate = std::make_shared<Frame>();
};

} // namespace

TEST_F(ChatHubLifeCycleTest, theGreetingAsksForOfflineMessagesAndFriendsBeforeTheHeartbeat)
{
    hub->startWork();
    EXPECT_TRUE(hub->database().isOpened());
    ASSERT_TRUE(waitFor([&] { return server.received().ends_with("\n\n"); }));
    server.send(std::string(kServerReply) + frame(R"({"cmd":54})"));
    std::string expected = frame(R"({"cmd":62})") + frame(R"({"cmd": 60,"ctime": "0"})") + frame(R"({"cmd":14,"data":"ok"})");
    EXPECT_TRUE(waitFor([&] { return sent() == expected; })) << sent();
    EXPECT_EQ(transport.requestsTo("/msg/listadm.php").size(), 1u); // The service's replies, once per start.
}

TEST_F(ChatHubLifeCycleTest, nothingConnectsForNobody)
{
    auto watcher = kit::Reachability::reachabilityWithHostName("chat.test");
    ASSERT_TRUE(watcher->startNotifier());
    signIn(0);
    hub->startWork(); // Nobody signed in: nothing starts.
    EXPECT_FALSE(hub->database().isOpened());
    watcher->setStatus(kit::NetworkStatus::ReachableViaWiFi); // The link would reconnect by itself.
    EXPECT_FALSE(hub->sendChatMsg(std::make_shared<ChatMessage>()));
    hub->resumeWork();
    settle();
    EXPECT_EQ(server.acceptedCount(), 0u);
    EXPECT_EQ(frameDelegate->endedTasks, 0); // Not even an attempt that was taken back at once.
    EXPECT_EQ(transport.requestCount(), 0u);

    signIn(kMe);
    start();
    watcher->setStatus(kit::NetworkStatus::ReachableViaWWAN); // While working, the network's return reconnects.
    ASSERT_TRUE(waitFor([&] { return server.acceptedCount() == 2; }));
    hub->stopWork();
    EXPECT_FALSE(hub->database().isOpened());
    watcher->setStatus(kit::NetworkStatus::NotReachable);
    watcher->setStatus(kit::NetworkStatus::ReachableViaWiFi);
    settle();
    EXPECT_EQ(server.acceptedCount(), 2u);
    watcher->stopNotifier();
}

TEST_F(ChatHubLifeCycleTest, theBackgroundClosesTheLinkAndResumingReopensItAndTheStore)
{
    start();
    hub->disConnectSocket();
    EXPECT_EQ(frameDelegate->endedTasks, 1); // The disconnect report ends the background task.
    EXPECT_FALSE(hub->isSocketConnected());
    EXPECT_TRUE(hub->database().isOpened()); // The store stays open in the background.

    hub->database().closeDB();
    hub->resumeWork();
    EXPECT_TRUE(hub->database().isOpened());
    ASSERT_TRUE(waitFor([&] { return server.acceptedCount() == 2 && server.received(1).ends_with("\n\n"); }));
    EXPECT_EQ(transport.requestsTo("/msg/listadm.php").size(), 1u); // Resuming is no new start.
}

TEST_F(ChatHubLifeCycleTest, unreadCountOfAClosedStoreIsTheNoticesAlone)
{
    start();
    receive(R"({"cmd":102,"data":{"from":9001}})");
    hub->database().closeDB();
    EXPECT_EQ(hub->numberOfUnreadChatMsg(), 1);
    events.clear();
    hub->notifyNewMsgCountChanged();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].userInfo, (kit::Value { { "Number", 1 } }));
}

TEST_F(ChatHubLifeCycleTest, aFailedStoreWriteIsLoggedAndTheEventsStillGoOut)
{
    start();
    std::vector<std::string> warnings;
    kit::log::setSink([&](kit::log::Level level, std::string_view line) {
        if (level == kit::log::Level::Warning)
            warnings.emplace_back(line);
    });
    hub->database().closeDB();
    receive(R"({"cmd":122,"data":{"ack":1,"code":0,"to":9001,"msgid":"m"}})");
    kit::log::resetSink();
    EXPECT_EQ(eventNames(), (std::vector<std::string> { "ZelmoraMsgChat" })); // The chat screen hears of its message.
    EXPECT_EQ(warnings, (std::vector<std::string> { "chat hub: message not stored" }));
}

// The process ends without destroying the hub: the store is closed when the application ends, so
// that its write-ahead log goes into the file instead of waiting for the next start.
TEST_F(ChatHubLifeCycleTest, theEndOfTheApplicationClosesTheStoreWithItsLogCheckpointed)
{
    start();
    receive(R"({"cmd":122,"data":{"from":9001,"msgid":"m1","chatmsg":"kept"}})");
    auto wal = ChatDataBase::storePath();
    wal += "-wal";
    ASSERT_TRUE(std::filesystem::exists(wal));

    kit::ui::Application::sharedApplication().terminate();
    EXPECT_FALSE(hub->database().isOpened());
    EXPECT_FALSE(std::filesystem::exists(wal)); // Checkpointed into the file and removed.
    EXPECT_EQ(rows("select content from chat_log"), std::vector<std::string> { "kept" });
}
