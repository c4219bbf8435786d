#include "kit/net/SocketStream.h"
#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"
#include "kit/testing/HangingNameLookup.h"
#include "kit/testing/LocalTcpServer.h"
#include "kit/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>

using kit::SocketStream;

namespace {

constexpr long kHandshakeTag = 1;
constexpr long kLengthTag = 2;
constexpr long kBodyTag = 3;

struct StreamRecorder final : kit::SocketStreamDelegate {
    void socketDidConnectToHost(SocketStream&, const std::string& host, std::uint16_t port) override
    {
        events.push_back("connected " + host + ":" + std::to_string(port));
    }
    void socketDidReadData(SocketStream&, const std::string& data, long tag) override
    {
        events.push_back("read " + std::to_string(tag) + " " + data);
    }
    void socketDidWriteData(SocketStream&, long tag) override { events.push_back("wrote " + std::to_string(tag)); }
    void socketDidDisconnect(SocketStream&, const std::optional<kit::Error>& error) override
    {
        events.push_back(error ? "disconnected " + std::to_string(error->code) : "disconnected");
    }
    std::vector<std::string> events;
};

struct SocketStreamTest : ::testing::Test {
    SocketStreamTest() { kit::Clock::installSystemClock(); }

    bool waitFor(std::function<bool()> done) { return loop.runUntil(done, 5); }
    bool waitForEvents(std::size_t count) { return waitFor([&] { return recorder->events.size() >= count; }); }
    // Gives the bytes sent so far time to arrive on their own, so that the next send is a separate packet.
    void letBytesArrive() { loop.runUntil([] { return false; }, 0.05); }
    void connect(kit::testing::LocalTcpServer& to, std::function<void()> whileConnecting = nullptr)
    {
        auto accepted = to.acceptedCount();
        ASSERT_FALSE(stream->connectToHost("127.0.0.1", to.port()).isError());
        if (whileConnecting)
            whileConnecting();
        ASSERT_TRUE(waitForEvents(recorder->events.size() + 1));
        // The client side is up once the kernel completes the handshake, which can be before the
        // server has taken the connection; commands to the server's connection need it taken.
        ASSERT_TRUE(waitFor([&] { return to.acceptedCount() > accepted; }));
    }
    std::string connected(const kit::testing::LocalTcpServer& to) { return "connected 127.0.0.1:" + std::to_string(to.port()); }

    kit::testing::PlatformReset platform;
    kit::RunLoop& loop = kit::RunLoop::main();
    kit::testing::LocalTcpServer server;
    std::shared_ptr<StreamRecorder> recorder = std::make_shared<StreamRecorder>();
    std::shared_ptr<SocketStream> stream = SocketStream::create(recorder);
};

using Events = std::vector<std::string>;

} // namespace

TEST_F(SocketStreamTest, roundTripReadsAcrossSplitPacketsInOrder)
{
    connect(server,
        [&] { stream->readDataToData("\r\n\r\n", -1, 64, kHandshakeTag); }); // Queued before the connection is up.
    stream->writeData("GET /live?user=7\n\n", -1, 9);
    stream->readDataToLength(4, -1, kLengthTag);
    stream->readDataToLength(0, -1, 99); // Queues nothing.
    stream->readDataToLength(7, -1, kBodyTag);
    ASSERT_TRUE(waitFor([&] { return server.received() == "GET /live?user=7\n\n"; }));

    server.send("HTTP/1.1 101 OK\r\n");
    letBytesArrive();
    server.send(std::string("\r\n\x00\x00", 4));
    ASSERT_TRUE(waitForEvents(3)); // The pause alone may be too short on a loaded machine.
    letBytesArrive();
    EXPECT_EQ(recorder->events, (Events { connected(server), "wrote 9", "read 1 HTTP/1.1 101 OK\r\n\r\n" }));
    server.send(std::string("\x00\x07{\"cm", 6));
    letBytesArrive();
    server.send("d\"}tail");
    ASSERT_TRUE(waitForEvents(5));
    EXPECT_EQ(recorder->events, (Events { connected(server), "wrote 9", "read 1 HTTP/1.1 101 OK\r\n\r\n",
                                    std::string("read 2 \x00\x00\x00\x07", 11), "read 3 {\"cmd\"}" }));
    EXPECT_TRUE(stream->isConnected());
}

TEST_F(SocketStreamTest, peerCloseIsReportedOnce)
{
    connect(server, [&] { stream->readDataToLength(4, -1, kLengthTag); });
    server.close();
    ASSERT_TRUE(waitForEvents(2));
    stream->disconnect();
    letBytesArrive();
    EXPECT_EQ(recorder->events, (Events { connected(server), "disconnected " + std::to_string(int(kit::SocketErrorCode::ClosedByPeer)) }));
    EXPECT_TRUE(stream->isDisconnected());
}

TEST_F(SocketStreamTest, disconnectReportsInsideTheCallAndSilencesTheConnection)
{
    connect(server);
    stream->readDataToLength(2, -1, kLengthTag);
    stream->disconnect();
    EXPECT_EQ(recorder->events, (Events { connected(server), "disconnected" }));
    server.send("ab");
    ASSERT_TRUE(waitFor([&] { return server.peerClosed(); }));
    letBytesArrive();
    EXPECT_EQ(recorder->events.size(), 2u);

    ASSERT_FALSE(stream->connectToHost("127.0.0.1", server.port()).isError());
    stream->disconnect(); // A connection still being set up ends the same way.
    EXPECT_EQ(recorder->events.back(), "disconnected");
}

TEST_F(SocketStreamTest, aSecondConnectClosesTheFirst)
{
    kit::testing::LocalTcpServer second;
    connect(server);
    connect(second);
    EXPECT_EQ(recorder->events, (Events { connected(server), "disconnected", connected(second) }));
    EXPECT_TRUE(waitFor([&] { return server.peerClosed(); }));
    stream->writeData("x", -1, 1);
    EXPECT_TRUE(waitFor([&] { return second.received() == "x"; }));
}

TEST_F(SocketStreamTest, failedConnectionsAreReportedWithAnError)
{
    std::uint16_t closedPort = 0;
    {
        kit::testing::LocalTcpServer gone;
        closedPort = gone.port();
    }
    EXPECT_TRUE(stream->connectToHost("", 80).isError());
    EXPECT_TRUE(recorder->events.empty());
    ASSERT_FALSE(stream->connectToHost("127.0.0.1", closedPort).isError());
    ASSERT_TRUE(waitForEvents(1));
    EXPECT_EQ(recorder->events, (Events { "disconnected " + std::to_string(int(kit::SocketErrorCode::ConnectFailed)) }));
}

TEST_F(SocketStreamTest, aReadTimeOutEndsTheConnection)
{
    connect(server);
    stream->readDataToLength(4, 0.1, kLengthTag);
    ASSERT_TRUE(waitForEvents(2));
    EXPECT_EQ(recorder->events.back(), "disconnected " + std::to_string(int(kit::SocketErrorCode::ReadTimeout)));
}

// A delimiter read takes at most its cap, the delimiter included; a peer that goes past it without
// the delimiter, as a host streaming an endless reply would, is dropped.
TEST_F(SocketStreamTest, aDelimiterReadPastItsCapEndsTheConnection)
{
    struct Case {
        std::size_t cap;
        std::string bytes;
        std::string lastEvent;
    };
    const std::string maxedOut = "disconnected " + std::to_string(int(kit::SocketErrorCode::ReadMaxedOut));
    const Case cases[] = {
        { 10, "101 OK\r\n\r\ntail", "read 1 101 OK\r\n\r\n" }, // Exactly the cap.
        { 9, "101 OK\r\n\r\ntail", maxedOut },
        { 8 * 1024, std::string(1024 * 1024, 'x'), maxedOut },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cap);
        connect(server, [&] { stream->readDataToData("\r\n\r\n", -1, c.cap, kHandshakeTag); });
        auto events = recorder->events.size();
        server.send(c.bytes);
        ASSERT_TRUE(waitForEvents(events + 1));
        EXPECT_EQ(recorder->events.back(), c.lastEvent);
    }
}

// The bytes queued for writing are capped, so that a peer that takes nothing (here a connection
// still waiting for its name) cannot fill memory; bytes written leave the count.
TEST_F(SocketStreamTest, writesQueuedPastTheCapEndTheConnection)
{
    constexpr std::size_t kCap = SocketStream::kMaxQueuedWriteBytes;
    kit::testing::HangingNameLookup lookup({ "full.test", "over.test" });
    auto overRecorder = std::make_shared<StreamRecorder>();
    auto over = SocketStream::create(overRecorder);
    ASSERT_FALSE(stream->connectToHost("full.test", server.port()).isError());
    ASSERT_FALSE(over->connectToHost("over.test", server.port()).isError());
    ASSERT_TRUE(lookup.awaitBlocked(2));
    for (auto* target : { stream.get(), over.get() }) {
        target->writeData(std::string(kCap / 2, 'a'), -1, 1);
        target->writeData(std::string(kCap / 2, 'b'), -1, 2);
    }
    over->writeData("c", -1, 3);
    ASSERT_TRUE(waitFor([&] { return !overRecorder->events.empty(); }));
    EXPECT_EQ(overRecorder->events,
        (Events { "disconnected " + std::to_string(int(kit::SocketErrorCode::WriteQueueFull)) }));

    lookup.release();
    ASSERT_TRUE(waitForEvents(3));
    EXPECT_EQ(recorder->events,
        (Events { "connected full.test:" + std::to_string(server.port()), "wrote 1", "wrote 2" }));
    stream->writeData(std::string(kCap, 'd'), -1, 4);
    EXPECT_TRUE(waitFor([&] { return server.received().size() == 2 * kCap; }));
    ASSERT_TRUE(waitForEvents(4));
    EXPECT_EQ(recorder->events.back(), "wrote 4");
}

// A lookup stuck on a flaky network is no reason to freeze the caller: neither ending a connection
// nor dropping the stream waits for it, its late answer reaches nothing, and the threads end on
// their own once it returns.
TEST_F(SocketStreamTest, noTeardownWaitsForANameLookupThatHangs)
{
    kit::testing::HangingNameLookup lookup({ "chat.test" });
    const std::function<void()> teardowns[] = {
        [&] { stream.reset(); },
        [&] { stream->disconnect(); },
    };
    std::size_t blocked = 0;
    for (const auto& teardown : teardowns) {
        if (!stream)
            stream = SocketStream::create(recorder);
        ASSERT_FALSE(stream->connectToHost("chat.test", server.port()).isError());
        ASSERT_TRUE(lookup.awaitBlocked(++blocked));
        auto started = std::chrono::steady_clock::now();
        teardown();
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(500)) << blocked;
    }
    stream.reset();
    lookup.release();
    EXPECT_TRUE(waitFor([] { return SocketStream::threadsRunning() == 0; }));
    letBytesArrive();
    EXPECT_EQ(recorder->events, (Events { "disconnected" })); // Dropping a stream reports nothing.
    EXPECT_EQ(server.acceptedCount(), 0u);
}
