#include "Chat/IMChatSocket.h"

#include "tests/Common/ShareDataFixture.h"

#include "Connect/ServiceHosts.h"
#include "Connect/ZelmoraEncrypt.h"
#include "Extends/NSDictionary+Additions.h"
#include "Modal/DeviceInfo.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/net/Reachability.h"
#include "kit/testing/HangingNameLookup.h"
#include "kit/testing/LocalTcpServer.h"

#include <algorithm>
#include <chrono>

using namespace zelmora;
using kit::testing::LocalTcpServer;

namespace {

constexpr const char* kReply = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: live\r\n\r\n";

std::string frame(std::string_view body)
{
    auto length = static_cast<std::uint32_t>(body.size());
    std::string bytes { static_cast<char>(length >> 24), static_cast<char>(length >> 16), static_cast<char>(length >> 8),
        static_cast<char>(length) };
    return bytes + std::string(body);
}

std::string heartbeat() { return frame(IMChatSocket::kHeartbeatBody); }

// The hub's side: what the link reports, and a hook run inside each frame's report.
struct Recorder final : IMChatSocketDelegate {
    void dealSocketReceiveMsg(const kit::Value& value) override
    {
        frames.push_back(getIntValueForKey(value, "cmd", -1));
        if (onFrame)
            onFrame(value);
    }
    void didDisconnect() override { ++disconnects; }

    std::vector<int> frames;
    int disconnects = 0;
    std::function<void(const kit::Value&)> onFrame;
};

class IMChatSocketTest : public zelmora::testing::ShareDataFixture {
protected:
    IMChatSocketTest()
    {
        kit::Reachability::setSystemProbing(false);
        ServiceHosts hosts;
        hosts.chatHost = "127.0.0.1";
        hosts.chatPort = server.port();
        hosts.chatRedirectHosts = "chat-2.test, LocalHost";
        ServiceHosts::setShared(hosts);
        signIn(7001);
        auto& device = *shareData().deviceInfo();
        device.account = "mei@zelmora.test";
        device.password = "secret";
        device.appVer = "4.2";
        shareData().setDeviceID("DEV-1");
        link->setDelegate(recorder);
    }

    ~IMChatSocketTest() override
    {
        link.reset();
        ServiceHosts::setShared({});
        kit::Reachability::setSystemProbing(true);
    }

    bool waitFor(const std::function<bool()>& done) { return loop.runUntil(done, 5); }
    // Gives bytes already sent time to arrive, for checks that nothing more comes.
    void settle() { loop.runUntil([] { return false; }, 0.1); }

    // The link's connection number `connection` is taken and its handshake has arrived.
    void awaitHandshake(std::size_t connection)
    {
        ASSERT_TRUE(waitFor([&] {
            return server.acceptedCount() > connection && server.received(connection).ends_with("\n\n");
        })) << "handshake " << connection;
    }

    // Starts the link and brings it to streaming, with the server's greeting (cmd 54) handled.
    void startStreaming()
    {
        link->startWork();
        awaitHandshake(0);
        server.send(kReply + frame(R"({"cmd":54})"));
        ASSERT_TRUE(waitFor([&] { return recorder->frames.size() == 1; }));
        ASSERT_TRUE(waitFor([&] { return server.received().ends_with(heartbeat()); }));
    }

    void receive(std::string_view body, std::size_t expectedFrames)
    {
        server.send(frame(body));
        ASSERT_TRUE(waitFor([&] { return recorder->frames.size() >= expectedFrames; })) << body;
    }

    // Starts the link `times` times over, each start taken by the server with its handshake.
    void startTimes(int times)
    {
        for (int i = 0; i < times; ++i) {
            auto connections = server.acceptedCount();
            link->startWork();
            awaitHandshake(connections);
        }
    }

    // Greets the latest connection, then answers after how many seconds its keep-alive check
    // reconnects (no 14 comes): 240, 600, or 0 for neither. The new connection is taken.
    int secondsUntilTheCheckAfterAGreeting()
    {
        auto frames = recorder->frames.size();
        server.send(kReply + frame(R"({"cmd":54})"));
        EXPECT_TRUE(waitFor([&] { return recorder->frames.size() > frames; }));
        int disconnects = recorder->disconnects;
        auto connections = server.acceptedCount();
        int seconds = 0;
        for (int due : { 240, 600 }) {
            loop.advance(due - seconds - 1);
            if (recorder->disconnects != disconnects)
                return 0;
            loop.advance(1);
            seconds = due;
            if (recorder->disconnects != disconnects) {
                awaitHandshake(connections);
                return seconds;
            }
        }
        return 0;
    }

    std::string sentAfterHandshake(std::size_t connection = LocalTcpServer::kLatest)
    {
        auto received = server.received(connection);
        return received.substr(received.find("\n\n") + 2);
    }

    kit::RunLoop& loop = kit::RunLoop::main();
    LocalTcpServer server;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    std::shared_ptr<IMChatSocket> link = IMChatSocket::create();
};

} // namespace

TEST_F(IMChatSocketTest, handshakeCarriesTheEscapedCredentialsInBothHashForms)
{
    struct Case {
        int32_t loginType;
        std::string rh;
        std::string hash;
    };
    const Case cases[] = {
        { 0, "", ZelmoraEncrypt::sha1Hash("secret") },
        { 2, "ab12+/=", "xab12%2B%2F%3D" },
    };
    auto& device = *shareData().deviceInfo();
    device.account = "a b&c=d\r\nGET /x";
    device.appVer = "4.2 beta";
    shareData().setDeviceID("id/1");
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        device.loginType = cases[i].loginType;
        device.rh = cases[i].rh;
        link->startWork();
        awaitHandshake(i);
        std::string text = server.received(i);
        auto cid = text.find("&cid=");
        auto ver = text.find("&ver=");
        ASSERT_NE(cid, std::string::npos);
        ASSERT_NE(ver, std::string::npos);
        EXPECT_EQ(text.substr(0, cid), "GET /live?user=7001&hash=" + cases[i].hash + "&mid=iphone_id%2F1");
        auto number = text.substr(cid + 5, ver - cid - 5);
        EXPECT_FALSE(number.empty());
        EXPECT_EQ(number.find_first_not_of("0123456789"), std::string::npos) << number;
        EXPECT_EQ(text.substr(ver), "&ver=4.2%20beta&nameoruid=a%20b%26c%3Dd%0D%0AGET%20%2Fx\n\n"); // Two LF, no CR.
    }
    EXPECT_EQ(ZelmoraEncrypt::sha1Hash("secret").size(), 40u);
}

TEST_F(IMChatSocketTest, framesAfterTheReplyInOnePacketAndAcrossSplitAndJoinedReads)
{
    link->startWork();
    awaitHandshake(0);
    std::string second = frame(R"({"cmd":2,"data":"é"})");
    server.send(kReply + frame(R"({"cmd":1})") + second.substr(0, 2)); // Reply, a frame and half a length.
    ASSERT_TRUE(waitFor([&] { return recorder->frames.size() == 1; }));
    settle();
    server.send(second.substr(2, 7));
    settle();
    server.send(second.substr(9) + frame(R"({"cmd":3})") + frame(R"({"cmd":4})"));
    ASSERT_TRUE(waitFor([&] { return recorder->frames.size() == 4; }));
    EXPECT_EQ(recorder->frames, (std::vector<int> { 1, 2, 3, 4 }));

    EXPECT_TRUE(link->sendMessage(R"({"cmd":122,"chatmsg":"é"})"));
    std::string expected = std::string("\0\0\0\x1a", 4) + R"({"cmd":122,"chatmsg":"é"})"; // UTF-8 byte length.
    ASSERT_TRUE(waitFor([&] { return sentAfterHandshake() == expected; })) << sentAfterHandshake();
}

TEST_F(IMChatSocketTest, greetingIsAnsweredWithAHeartbeatAfterTheHubHandledIt)
{
    recorder->onFrame = [&](const kit::Value&) { link->sendMessage(R"({"cmd":62})"); };
    startStreaming();
    EXPECT_EQ(sentAfterHandshake(), frame(R"({"cmd":62})") + heartbeat());
    loop.advance(240); // The greeting is no 14: the check reconnects.
    EXPECT_EQ(recorder->disconnects, 1);
    awaitHandshake(1);
}

TEST_F(IMChatSocketTest, keepAliveSendsAHeartbeatWhenA14CameAndReconnectsWhenNot)
{
    startStreaming();
    receive(R"({"cmd":14,"data":"ok"})", 2);
    loop.advance(200);
    receive(R"({"cmd":122})", 3); // Restarts the check.
    loop.advance(239);
    settle();
    EXPECT_EQ(sentAfterHandshake(), heartbeat()); // Only the greeting's.

    loop.advance(1); // 240 s after the last frame, with a 14 since the last heartbeat.
    ASSERT_TRUE(waitFor([&] { return sentAfterHandshake() == heartbeat() + heartbeat(); }));
    EXPECT_EQ(server.acceptedCount(), 1u);

    loop.advance(240); // No answer to that heartbeat: a new connection.
    EXPECT_EQ(recorder->disconnects, 1);
    awaitHandshake(1);
    server.send(kReply + frame(R"({"cmd":14})")); // Answers for this connection only.
    ASSERT_TRUE(waitFor([&] { return recorder->frames.size() == 4; }));
    link->startWork();
    awaitHandshake(2);
    loop.advance(240); // No frame on the newest connection: its check finds no 14.
    EXPECT_EQ(recorder->disconnects, 3);
    awaitHandshake(3);
}

// At most one heartbeat is in flight: a peer that greets again and again and never answers gets
// one, and the frames it sends do not put off the check that leaves it.
TEST_F(IMChatSocketTest, aPeerThatGreetsOnWithoutAnsweringGetsOneHeartbeatAndIsLeft)
{
    startStreaming();
    for (std::size_t greeting = 2; greeting <= 4; ++greeting) {
        loop.advance(60);
        receive(R"({"cmd":54})", greeting);
    }
    settle();
    EXPECT_EQ(sentAfterHandshake(), heartbeat());
    loop.advance(59);
    EXPECT_EQ(recorder->disconnects, 0);
    loop.advance(1); // 240 s after the heartbeat, the last greeting 60 s ago.
    EXPECT_EQ(recorder->disconnects, 1);
    awaitHandshake(1);
}

// A peer that stops reading stalls the link's writes once its buffers are full. A write that takes
// longer than the time-out ends the connection, however little waits behind it: frames go out at
// a pace that leaves the queue far below the stream's cap.
TEST_F(IMChatSocketTest, aWriteThatStallsEndsTheConnection)
{
    std::vector<std::string> lines;
    kit::log::setSink([&](kit::log::Level, std::string_view line) { lines.emplace_back(line); });
    link->setWriteTimeout(0.05);
    startStreaming();
    server.stopReading();
    const std::string body = R"({"cmd":122,"chatmsg":")" + std::string(200 * 1024, 'x') + "\"}";
    for (int sent = 0; sent < 200 && recorder->disconnects == 0; ++sent) {
        ASSERT_TRUE(link->sendMessage(body));
        loop.runUntil([&] { return recorder->disconnects > 0; }, 0.1);
    }
    kit::log::resetSink();
    EXPECT_EQ(recorder->disconnects, 1);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "chat link: connection ended: Write operation timed out"),
        lines.end());
}

TEST_F(IMChatSocketTest, theFirstFrameAfterTheTenthStartResetsTheCountAndWaits600Seconds)
{
    kit::UserDefaults::standard().setString("kUDSocketServer", "10.0.0.9");
    startTimes(9);
    EXPECT_EQ(secondsUntilTheCheckAfterAGreeting(), 240); // Reconnects: the tenth start.
    EXPECT_TRUE(kit::UserDefaults::standard().stringForKey("kUDSocketServer"));
    EXPECT_EQ(secondsUntilTheCheckAfterAGreeting(), 600);
    EXPECT_FALSE(kit::UserDefaults::standard().stringForKey("kUDSocketServer"));
    EXPECT_EQ(secondsUntilTheCheckAfterAGreeting(), 240); // The count began anew.
}

// Every way the link starts again counts toward the tenth start; following a redirect does not.
TEST_F(IMChatSocketTest, reconnectionsCountTowardTheTenthStartButARedirectDoesNot)
{
    auto watcher = kit::Reachability::reachabilityWithHostName("chat.test");
    ASSERT_TRUE(watcher->startNotifier());
    struct Case {
        const char* name;
        std::function<void()> reconnect;
        int checkSeconds;
    };
    auto closedByTheServer = [&] {
        server.close();
        ASSERT_TRUE(waitFor([&] { return !link->isConnected(); }));
    };
    const Case cases[] = {
        { "network reachable", [&] { watcher->setStatus(kit::NetworkStatus::ReachableViaWWAN); }, 600 },
        { "frame sent while down",
            [&] {
                closedByTheServer();
                EXPECT_FALSE(link->sendMessage(R"({"cmd":61})"));
            },
            600 },
        { "heartbeat while down",
            [&] {
                closedByTheServer();
                link->sendHeartJumpCmd();
            },
            600 },
        { "redirect", [&] { server.send(kReply + frame(R"({"cmd":57,"data":"localhost"})")); }, 240 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        link = IMChatSocket::create();
        link->setDelegate(recorder);
        startTimes(9);
        auto connections = server.acceptedCount();
        c.reconnect();
        awaitHandshake(connections);
        EXPECT_EQ(secondsUntilTheCheckAfterAGreeting(), c.checkSeconds);
    }
    watcher->stopNotifier();
}

TEST_F(IMChatSocketTest, redirectFollowsOnlyConfiguredChatHosts)
{
    startStreaming();
    receive(R"({"cmd":57,"data":"evil.example"})", 2);
    receive(R"({"cmd":1})", 3); // The connection goes on.
    EXPECT_EQ(recorder->disconnects, 0);

    receive(R"({"cmd":57,"data":"localhost"})", 4);
    EXPECT_EQ(recorder->disconnects, 1);
    awaitHandshake(1); // A new connection and handshake, on the configured port.

    server.send(kReply + frame(R"({"cmd":57})")); // Without a host: stopped.
    ASSERT_TRUE(waitFor([&] { return recorder->frames.size() == 5; }));
    EXPECT_EQ(recorder->disconnects, 2);
    EXPECT_FALSE(link->isConnected());
    settle();
    EXPECT_EQ(server.acceptedCount(), 2u);
    loop.advance(1000);
    EXPECT_EQ(server.acceptedCount(), 2u);
}

TEST_F(IMChatSocketTest, invalidBodiesAreSkippedWithoutRestartingTheCheck)
{
    const std::string invalid = frame("{not json") + frame("[1,2]") + frame("\"text\"") + std::string(4, '\0');
    startStreaming();
    loop.advance(100);
    server.send(invalid);
    settle();
    loop.advance(140); // Still the greeting's check, 240 s after it.
    EXPECT_EQ(recorder->disconnects, 1);
    awaitHandshake(1);

    server.send(kReply + invalid + frame(R"({"cmd":7})"));
    ASSERT_TRUE(waitFor([&] { return recorder->frames.size() == 2; }));
    EXPECT_EQ(recorder->frames, (std::vector<int> { 54, 7 }));
}

TEST_F(IMChatSocketTest, framesOverOneMebibyteEndTheConnection)
{
    startStreaming();
    std::string body = R"({"cmd":9,"pad":")";
    body += std::string(IMChatSocket::kMaxFrameLength - body.size() - 2, 'x') + "\"}";
    receive(body, 2); // Exactly 1 MiB is a frame.

    std::string tooLong = frame("");
    tooLong[1] = 0x10;
    tooLong[3] = 0x01; // 1 MiB + 1.
    server.send(tooLong);
    ASSERT_TRUE(waitFor([&] { return recorder->disconnects == 1; }));
    EXPECT_FALSE(link->isConnected());
    EXPECT_TRUE(waitFor([&] { return server.peerClosed(); }));
    loop.advance(240); // The check left from the last frame reconnects.
    awaitHandshake(1);
}

TEST_F(IMChatSocketTest, reachableNetworkReconnectsEvenWhileConnected)
{
    auto watcher = kit::Reachability::reachabilityWithHostName("chat.test");
    ASSERT_TRUE(watcher->startNotifier());
    startStreaming();
    watcher->setStatus(kit::NetworkStatus::ReachableViaWWAN);
    EXPECT_EQ(recorder->disconnects, 1);
    awaitHandshake(1);
    watcher->setStatus(kit::NetworkStatus::NotReachable);
    settle();
    EXPECT_EQ(server.acceptedCount(), 2u);
    watcher->stopNotifier();
}

TEST_F(IMChatSocketTest, sendingWhileDownLosesTheFrameAndReconnects)
{
    EXPECT_FALSE(link->sendMessage(R"({"cmd":61})"));
    awaitHandshake(0);
    EXPECT_EQ(sentAfterHandshake(), "");

    server.close();
    ASSERT_TRUE(waitFor([&] { return recorder->disconnects == 1; }));
    settle();
    EXPECT_EQ(server.acceptedCount(), 1u); // A closed connection alone starts nothing.
    link->sendHeartJumpCmd(); // The heartbeat too.
    awaitHandshake(1);
}

TEST_F(IMChatSocketTest, stopWorkReportsTheDisconnectBeforeItReturns)
{
    startStreaming();
    link->stopWork();
    EXPECT_EQ(recorder->disconnects, 1);
    EXPECT_FALSE(link->isConnected());
    EXPECT_TRUE(waitFor([&] { return server.peerClosed(); }));
    loop.advance(1000); // The check went with the connection.
    EXPECT_EQ(recorder->disconnects, 1);
    EXPECT_EQ(server.acceptedCount(), 1u);
}

// A host that takes the connection but never ends its handshake reply, streaming or silent, must
// neither fill memory nor hold the link: the reply is capped, and the check that frames restart is
// due from the connection's start.
TEST_F(IMChatSocketTest, aHandshakeReplyThatNeverEndsIsLeft)
{
    struct Case {
        const char* name;
        std::string reply;
        int disconnectsBeforeTheCheck;
    };
    const Case cases[] = {
        { "streams without the blank line", std::string(64 * 1024, 'x'), 1 },
        { "a reply of exactly the cap", std::string(IMChatSocket::kMaxHandshakeReply - 4, 'x') + "\r\n\r\n", 0 },
        { "answers nothing", "", 0 },
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        recorder->disconnects = 0;
        link->startWork();
        awaitHandshake(2 * i);
        server.send(cases[i].reply);
        EXPECT_TRUE(waitFor([&] { return recorder->disconnects == cases[i].disconnectsBeforeTheCheck; }));
        settle();
        EXPECT_EQ(recorder->disconnects, cases[i].disconnectsBeforeTheCheck);
        loop.advance(IMChatSocket::kCheckSeconds - 1);
        EXPECT_EQ(server.acceptedCount(), 2 * i + 1);
        loop.advance(1);
        awaitHandshake(2 * i + 1);
        EXPECT_EQ(recorder->disconnects, 1);
        link->stopWork();
    }
}

// On a flaky network a name lookup can hang for the resolver's whole time-out; nothing the hub, the
// network watcher or the screens do to the link may wait for it.
TEST_F(IMChatSocketTest, nothingWaitsForAChatHostLookupThatHangs)
{
    kit::testing::HangingNameLookup lookup({ "hang.test" });
    ServiceHosts hosts = ServiceHosts::shared();
    hosts.chatHost = "hang.test";
    ServiceHosts::setShared(hosts);
    struct Case {
        const char* name;
        std::function<void()> action;
        std::size_t lookupsStarted;
    };
    const Case cases[] = {
        { "stopWork", [&] { link->stopWork(); }, 0 },
        { "startWork again", [&] { link->startWork(); }, 1 },
        { "send while down", [&] { EXPECT_FALSE(link->sendMessage(R"({"cmd":61})")); }, 1 },
        { "keep-alive check", [&] { loop.advance(IMChatSocket::kCheckSeconds); }, 1 },
        { "link released", [&] { link.reset(); }, 0 },
    };
    std::size_t lookups = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        link->startWork();
        ASSERT_TRUE(lookup.awaitBlocked(++lookups));
        auto started = std::chrono::steady_clock::now();
        c.action();
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(500));
        lookups += c.lookupsStarted;
    }
    lookup.release();
    EXPECT_TRUE(waitFor([] { return kit::SocketStream::threadsRunning() == 0; }));
    EXPECT_EQ(server.acceptedCount(), 0u);
}
