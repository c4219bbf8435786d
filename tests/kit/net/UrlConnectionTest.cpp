/*
 * Runs URL connections against a fake transport and records the delegate's calls as strings, so
 * that one comparison covers both their order and their content. Replies are scripted by method
 * and path, and delegates hear of them only once the main run loop turns, through runUntilIdle or,
 * for delayed replies, through advance. The cookie store is shared by the whole process, so the
 * fixture empties it around each test. The last two tests do without the fixture, because they
 * check what happens when the fake itself is destroyed.
 */
#include "kit/foundation/RunLoop.h"
#include "kit/net/CookieStore.h"
#include "kit/net/UrlConnection.h"
#include "kit/net/UrlError.h"
#include "kit/testing/FakeTransport.h"
#include "kit/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <thread>

using kit::UrlConnection;
using kit::UrlRequest;
using kit::testing::FakeReply;

namespace {

struct Recorder final : kit::UrlConnectionDelegate {
    void connectionDidReceiveResponse(UrlConnection&, const kit::UrlResponse& response) override
    {
        events.push_back("response " + std::to_string(response.statusCode) + " " + response.mimeType + " "
            + std::to_string(response.expectedContentLength));
        // The hook runs after the response is recorded, so a test that cancels from it still finds
        // that event in the list.
        if (onResponse)
            onResponse();
    }
    void connectionDidReceiveData(UrlConnection&, std::string_view data) override { events.push_back("data " + std::string(data)); }
    void connectionDidSendBodyData(UrlConnection&, long long written, long long total, long long expected) override
    {
        events.push_back("sent " + std::to_string(written) + " " + std::to_string(total) + "/" + std::to_string(expected));
    }
    void connectionDidFinishLoading(UrlConnection&) override { events.push_back("finish"); }
    void connectionDidFailWithError(UrlConnection&, const kit::Error& error) override
    {
        events.push_back("fail " + std::to_string(error.code) + " " + error.message);
    }

    std::vector<std::string> events;
    std::function<void()> onResponse;
};

UrlRequest request(const std::string& text, std::string method = "GET", double timeout = 20)
{
    return UrlRequest(kit::Url::parse(text), std::move(method), timeout);
}

struct UrlConnectionTest : ::testing::Test {
    UrlConnectionTest() { kit::CookieStore::shared().removeAll(); }
    ~UrlConnectionTest() override { kit::CookieStore::shared().removeAll(); }

    // Keeps the connection in the fixture and returns only its recorder. Connections stand in the
    // order of the calls, so a test can reach the first one as connections[0].
    std::shared_ptr<Recorder> load(UrlRequest urlRequest)
    {
        auto recorder = std::make_shared<Recorder>();
        connections.push_back(UrlConnection::create(std::move(urlRequest), recorder));
        return recorder;
    }

    // Members are destroyed in reverse order: the connections first, then the fake they run on,
    // then the platform reset.
    kit::testing::PlatformReset platform;
    kit::testing::FakeTransport fake;
    kit::RunLoop& loop = kit::RunLoop::main();
    std::vector<std::shared_ptr<UrlConnection>> connections;
};

} // namespace

TEST_F(UrlConnectionTest, eventsArriveLaterOnTheRunLoopInThePlatformOrder)
{
    fake.setUploadChunkSize(4);
    // The upload's 10 bytes go out in pieces of 4, 4 and 2, and the reply's 13 bytes come back in
    // chunks of 5, 5 and 3. A status of 500 is still a reply, so the load ends with finish and not
    // with a failure.
    fake.respond("POST", "/up", FakeReply::json(R"({"retcode":1})", 500).inChunksOf(5));
    auto upload = request("http://api.test/up?x=1", "POST", 180);
    upload.headers.set("Content-Type", "application/x-www-form-urlencoded");
    upload.body = "0123456789";
    auto recorder = load(upload);

    // Creating a connection starts it but calls no delegate, so the caller can finish its own
    // set-up first.
    EXPECT_TRUE(recorder->events.empty());
    loop.runUntilIdle();
    EXPECT_EQ(recorder->events, (std::vector<std::string> { "sent 4 4/10", "sent 4 8/10", "sent 2 10/10",
                                    "response 500 application/json 13", R"(data {"ret)", R"(data code")", "data :1}", "finish" }));
    auto sent = fake.lastRequest();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.url, "http://api.test/up?x=1");
    EXPECT_EQ(sent.query, "x=1");
    EXPECT_EQ(sent.headers.value("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(sent.body, "0123456789");
    EXPECT_EQ(sent.timeoutInterval, 180);
    EXPECT_EQ(fake.pendingCount(), 0u);
}

TEST_F(UrlConnectionTest, scriptsAnswerInOrderAndTheLastOneKeepsAnswering)
{
    fake.respond("GET", "/a", R"({"retcode":-1025})");
    fake.respond("GET", "/a", R"({"retcode":1})");
    fake.respond("*", "/any", FakeReply::bytes("png", "image/png"));
    fake.respond("GET", "/chunked", FakeReply::json("[1,2,3]").inChunksOf(2)); // Gathered whole.
    // This function answers what no script matches, here /other; the scripted paths keep their own
    // replies.
    fake.respondWith([](const kit::testing::FakeRequest& sent) { return FakeReply::json(R"({"echo":")" + sent.path + "\"}"); });

    std::vector<std::string> bodies;
    // Runs the loop until it is idle before returning, so the last entry of bodies belongs to the
    // fetch just made.
    auto fetch = [&](const std::string& url, std::string method = "GET") {
        UrlConnection::sendAsynchronousRequest(request(url, std::move(method)), [&](const kit::Result<kit::UrlReply>& reply) {
            bodies.push_back(reply.isError() ? "error" : reply.value().response.mimeType + " " + reply.value().data);
        });
        loop.runUntilIdle();
    };
    fetch("http://h/a");
    fetch("http://h/a");
    fetch("http://h/a");
    fetch("http://h/any", "POST");
    fetch("http://h/other");
    fetch("http://h/chunked");
    EXPECT_EQ(bodies,
        (std::vector<std::string> { R"(application/json {"retcode":-1025})", R"(application/json {"retcode":1})",
            R"(application/json {"retcode":1})", "image/png png", R"(application/json {"echo":"/other"})",
            "application/json [1,2,3]" }));
    EXPECT_EQ(fake.requestsTo("/a").size(), 3u);

    fake.respond("GET", "/a", R"({"retcode":2})"); // Replaces the reply that already answered.
    fetch("http://h/a");
    EXPECT_EQ(bodies.back(), R"(application/json {"retcode":2})");

    fake.clear();
    fetch("http://h/a");
    // Without scripts or a fallback, the fake gives an empty text/html reply rather than an error.
    EXPECT_EQ(bodies.back(), "text/html ");
}

TEST_F(UrlConnectionTest, cancelDeliversNothingAfterwardsEvenWhatWasAlreadyQueued)
{
    fake.respond("GET", "/a", FakeReply::json("[1,2,3]").inChunksOf(2));
    auto cancelledInResponse = load(request("http://h/a"));
    auto cancelledAtOnce = load(request("http://h/a"));
    // The hook holds the connection weakly because the test keeps this recorder to its end; a
    // strong pointer here would keep the connection alive and spoil the expiry check below.
    cancelledInResponse->onResponse = [connection = std::weak_ptr(connections[0])] { connection.lock()->cancel(); };
    connections[1]->cancel();
    std::weak_ptr<UrlConnection> watched = connections[0];
    // The test gives up its own pointers before the loop turns. The first connection still
    // delivers its response, so a running one does not depend on its creator to stay alive.
    connections.clear();

    loop.runUntilIdle();
    EXPECT_EQ(cancelledInResponse->events, (std::vector<std::string> { "response 200 application/json 7" }));
    EXPECT_TRUE(cancelledAtOnce->events.empty());
    EXPECT_TRUE(watched.expired()); // Nothing keeps a cancelled connection.
    EXPECT_EQ(fake.pendingCount(), 0u);
}

TEST_F(UrlConnectionTest, aRunningConnectionHoldsItsDelegateUntilTheEnd)
{
    fake.respond("GET", "/a", "{}");
    auto recorder = std::make_shared<Recorder>();
    std::weak_ptr<Recorder> watched = recorder;
    // The returned pointer is dropped and the recorder moved in, so from here on the test owns
    // neither of them.
    UrlConnection::create(request("http://h/a"), std::move(recorder));
    ASSERT_FALSE(watched.expired());
    // The recorder is gone once the load ends, so the hook notes its call in a list that outlives
    // it.
    std::vector<std::string> events;
    watched.lock()->onResponse = [&] { events.push_back("response"); };
    loop.runUntilIdle();
    EXPECT_EQ(events.size(), 1u);
    EXPECT_TRUE(watched.expired());
}

TEST_F(UrlConnectionTest, delaysFollowTheClockAndALateReplyTimesOut)
{
    fake.respond("GET", "/slow", FakeReply::json("{}").after(5));
    fake.respond("GET", "/late", FakeReply::json("{}").after(30));
    auto slow = load(request("http://h/slow", "GET", 20));
    auto late = load(request("http://h/late", "GET", 20));
    // At 4.9 seconds nothing has come, and at 5.0 the slow reply arrives whole. The next two steps
    // lead to 19.9 and 20.0, where the late request reaches its limit of 20, ten seconds before
    // its reply is due.
    loop.advance(4.9);
    EXPECT_TRUE(slow->events.empty());
    loop.advance(0.1);
    EXPECT_EQ(slow->events.back(), "finish");
    loop.advance(14.9);
    EXPECT_TRUE(late->events.empty());
    loop.advance(0.1);
    EXPECT_EQ(late->events, (std::vector<std::string> { "fail -1001 The request timed out." }));
}

TEST_F(UrlConnectionTest, failuresAndUnusableUrlsReportAnError)
{
    fake.respond("GET", "/down", FakeReply::failure(kit::UrlErrorCode::CannotConnectToHost));
    auto down = load(request("http://h/down"));
    auto noUrl = load(UrlRequest());
    auto ftp = load(request("ftp://h/file"));
    loop.runUntilIdle();
    // Each failure is the only event: no response comes before it and no finish after it. The two
    // unusable URLs report through the delegate as well, just like a failed connection.
    EXPECT_EQ(down->events, (std::vector<std::string> { "fail -1004 Could not connect to the server." }));
    EXPECT_EQ(noUrl->events, (std::vector<std::string> { "fail -1000 bad URL" }));
    EXPECT_EQ(ftp->events, (std::vector<std::string> { "fail -1002 unsupported URL" }));
}

TEST_F(UrlConnectionTest, synchronousVariantServesWorkerThreadsOnly)
{
    fake.respond("GET", "/sync", R"({"ok":true})");
    // Starting from an error makes the check below fail if the worker never stores a reply.
    kit::Result<kit::UrlReply> fromWorker = kit::makeError("not run");
    std::thread worker([&] { fromWorker = UrlConnection::sendSynchronousRequest(request("http://h/sync")); });
    // The main thread is blocked here, so the synchronous call has to complete without the main
    // run loop turning.
    worker.join();
    ASSERT_FALSE(fromWorker.isError());
    EXPECT_EQ(fromWorker.value().data, R"({"ok":true})");
    EXPECT_EQ(fromWorker.value().response.statusCode, 200);
    // The same request made on the main thread gives an error, although the script would answer
    // it.
    EXPECT_TRUE(UrlConnection::sendSynchronousRequest(request("http://h/sync")).isError());
}

TEST_F(UrlConnectionTest, cookiesFromRepliesGoBackToTheirHost)
{
    fake.respond("POST", "/sign/in", FakeReply::json("{}").withHeader("Set-Cookie", "sid=abc; Path=/; HttpOnly"));
    load(request("http://api.test/sign/in", "POST"));
    // The sign-in must be answered before the next two requests are made, or there would be no
    // cookie to send yet.
    loop.runUntilIdle();
    load(request("http://api.test/mail/list"));
    load(request("http://other.test/mail/list"));
    loop.runUntilIdle();
    auto sent = fake.requests();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_FALSE(sent[0].headers.contains("Cookie"));
    // Path=/ lets a cookie set under /sign/in go to /mail/list. Only the name and value are sent
    // back, without the attributes.
    EXPECT_EQ(sent[1].headers.value("Cookie"), "sid=abc");
    EXPECT_FALSE(sent[2].headers.contains("Cookie"));
}

TEST(FakeTransportLifetime, nestedFakesPutBackTheBackendBeforeThem)
{
    kit::testing::PlatformReset platform;
    auto before = kit::UrlTransport::current();
    {
        kit::testing::FakeTransport outer;
        auto installed = kit::UrlTransport::current();
        {
            kit::testing::FakeTransport inner;
            EXPECT_NE(kit::UrlTransport::current(), installed);
        }
        // The inner fake puts back the outer one's backend, not the one from before both.
        EXPECT_EQ(kit::UrlTransport::current(), installed);
    }
    EXPECT_EQ(kit::UrlTransport::current(), before);
}

TEST(FakeTransportLifetime, requestsStillPendingAreReleasedWithTheFake)
{
    kit::testing::PlatformReset platform;
    std::weak_ptr<UrlConnection> watched;
    {
        kit::testing::FakeTransport fake;
        fake.respond("GET", "/a", FakeReply::json("{}").after(100));
        // The temporary pointer ends with this statement, so only the pending request keeps the
        // connection alive. The clock is never advanced towards the 100 seconds, so it is the
        // fake's end that releases it.
        watched = UrlConnection::create(request("http://h/a"), std::make_shared<Recorder>());
        EXPECT_FALSE(watched.expired());
    }
    EXPECT_TRUE(watched.expired());
}
