// Real connections through libcurl against a local server on 127.0.0.1.

#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"
#include "kit/net/CookieStore.h"
#include "kit/net/CurlLibrary.h"
#include "kit/net/CurlTransport.h"
#include "kit/net/UrlConnection.h"
#include "kit/net/UrlError.h"
#include "kit/net/UrlTransport.h"
#include "kit/testing/LocalHttpServer.h"
#include "kit/testing/LocalTcpServer.h"
#include "kit/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using kit::UrlConnection;
using kit::UrlRequest;
using kit::testing::HttpServerReply;

namespace {

struct CurlRecorder final : kit::UrlConnectionDelegate {
    void connectionDidReceiveResponse(UrlConnection&, const kit::UrlResponse& received) override
    {
        events.push_back("response");
        response = received;
    }
    void connectionDidReceiveData(UrlConnection&, std::string_view data) override
    {
        if (events.empty() || events.back() != "data")
            events.push_back("data");
        body += data;
    }
    void connectionDidSendBodyData(UrlConnection&, long long written, long long total, long long expected) override
    {
        events.push_back("sent");
        progress.push_back({ written, total, expected });
    }
    void connectionDidFinishLoading(UrlConnection&) override { events.push_back("finish"); }
    void connectionDidFailWithError(UrlConnection&, const kit::Error& failure) override
    {
        events.push_back("fail");
        error = failure;
    }
    bool done() const { return !events.empty() && (events.back() == "finish" || events.back() == "fail"); }

    struct Progress {
        long long written, total, expected;
    };
    std::vector<std::string> events;
    kit::UrlResponse response;
    std::string body;
    std::vector<Progress> progress;
    kit::Error error;
};

struct CurlConnectionTest : ::testing::Test {
    CurlConnectionTest()
    {
        kit::Clock::installSystemClock();
        setenv("no_proxy", "127.0.0.1", 1); // Loopback traffic must never go through a proxy of the machine.
        kit::CookieStore::shared().removeAll();
    }
    ~CurlConnectionTest() override { kit::CookieStore::shared().removeAll(); }

    std::shared_ptr<CurlRecorder> load(UrlRequest request)
    {
        auto recorder = std::make_shared<CurlRecorder>();
        connections.push_back(UrlConnection::create(std::move(request), recorder));
        return recorder;
    }
    UrlRequest request(std::string_view pathAndQuery, std::string method = "GET", double timeout = 20)
    {
        return UrlRequest(kit::Url::parse(server.url(pathAndQuery)), std::move(method), timeout);
    }
    bool runUntilDone(const CurlRecorder& recorder)
    {
        return loop.runUntil([&] { return recorder.done(); }, 10);
    }

    kit::testing::PlatformReset platform;
    kit::RunLoop& loop = kit::RunLoop::main();
    kit::testing::LocalHttpServer server;
    std::vector<std::shared_ptr<UrlConnection>> connections;
};

using Events = std::vector<std::string>;

} // namespace

TEST_F(CurlConnectionTest, getSendsTheEscapedUrlAndDeliversTheReplyInOrder)
{
    server.respond("GET", "/user/info.php", R"({"retcode":1,"name":"张三"})");
    auto recorder = load(request("/user/info.php?uid=7&name=%E5%BC%A0&ids=[1,2]"));
    ASSERT_TRUE(runUntilDone(*recorder));

    EXPECT_EQ(recorder->events, (Events { "response", "data", "finish" }));
    EXPECT_EQ(recorder->response.statusCode, 200);
    EXPECT_EQ(recorder->response.mimeType, "application/json");
    EXPECT_EQ(recorder->response.expectedContentLength, static_cast<long long>(recorder->body.size()));
    EXPECT_EQ(recorder->body, R"({"retcode":1,"name":"张三"})");
    auto logged = server.requests().at(0);
    EXPECT_EQ(logged.method, "GET");
    EXPECT_EQ(logged.target, "/user/info.php?uid=7&name=%E5%BC%A0&ids=[1,2]");
    EXPECT_EQ(logged.query, "uid=7&name=%E5%BC%A0&ids=[1,2]");
    EXPECT_EQ(logged.headers.value("Host"), "127.0.0.1:" + std::to_string(server.port()));
    EXPECT_FALSE(logged.headers.contains("Content-Length"));
    EXPECT_EQ(logged.body, "");
}

TEST_F(CurlConnectionTest, formPostSendsTheBodyByteForByte)
{
    server.respond("POST", "/sign/signoninfo.php", HttpServerReply::json(R"({"retcode":-2})", 500));
    auto post = request("/sign/signoninfo.php", "POST", 180);
    post.headers.set("Content-Type", "application/x-www-form-urlencoded");
    post.body = "name=a%2Bb%40x&password=4f1e&logmod=1&clientid=11";
    auto recorder = load(post);
    ASSERT_TRUE(runUntilDone(*recorder));

    EXPECT_EQ(recorder->response.statusCode, 500); // An error status still carries its body.
    EXPECT_EQ(recorder->body, R"({"retcode":-2})");
    auto logged = server.requests().at(0);
    EXPECT_EQ(logged.method, "POST");
    EXPECT_EQ(logged.target, "/sign/signoninfo.php");
    EXPECT_EQ(logged.headers.value("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(logged.headers.value("Content-Length"), std::to_string(post.body.size()));
    EXPECT_FALSE(logged.headers.contains("Expect"));
    EXPECT_EQ(logged.body, post.body);
}

TEST_F(CurlConnectionTest, multipartWithoutClosingDelimiterArrivesWholeWithRisingProgress)
{
    const std::string boundary = "Boundary-1B4E28BA-2FA1-11D2-883F-0016D3CCA427";
    const std::string delimiter = "\r\n--" + boundary + "\r\n";
    std::string photo(300 * 1024, '\0');
    for (std::size_t i = 0; i < photo.size(); ++i)
        photo[i] = static_cast<char>(i * 31 % 251);
    std::string body = "\r\n--" + boundary + "\r\nContent-Disposition: form-data; name=\"uid\"\r\n\r\n7" + delimiter
        + "Content-Disposition: form-data; name=\"upload_file\"; filename=\"image.jpg\"\r\nContent-Type: \"image/jpeg\"\r\n\r\n"
        + photo + delimiter;
    server.respond("POST", "/photo/upload.php", R"({"retcode":1})");
    auto upload = request("/photo/upload.php", "POST", 180);
    upload.headers.set("Content-Type", "multipart/form-data; boundary=" + boundary);
    upload.headers.set("Content-Length", std::to_string(body.size()));
    upload.body = body;
    auto recorder = load(upload);
    ASSERT_TRUE(runUntilDone(*recorder));

    auto logged = server.requests().at(0);
    EXPECT_EQ(logged.body.size(), body.size());
    EXPECT_TRUE(logged.body == body);
    EXPECT_EQ(logged.headers.value("Content-Type"), "multipart/form-data; boundary=" + boundary);
    EXPECT_EQ(recorder->body, R"({"retcode":1})");
    ASSERT_GE(recorder->progress.size(), 2u);
    long long previous = 0;
    for (const auto& step : recorder->progress) {
        EXPECT_EQ(step.written, step.total - previous);
        EXPECT_GT(step.total, previous);
        EXPECT_EQ(step.expected, static_cast<long long>(body.size()));
        previous = step.total;
    }
    EXPECT_EQ(previous, static_cast<long long>(body.size()));
    auto firstResponse = std::find(recorder->events.begin(), recorder->events.end(), "response");
    EXPECT_EQ(std::count(firstResponse, recorder->events.end(), "sent"), 0); // All progress comes before the response.
}

TEST_F(CurlConnectionTest, aSlowReplyIsCutByTheTimeOut)
{
    auto slow = HttpServerReply::json("{}");
    slow.delaySeconds = 5;
    server.respond("GET", "/slow", slow);
    auto started = std::chrono::steady_clock::now();
    auto recorder = load(request("/slow", "GET", 0.3));
    ASSERT_TRUE(runUntilDone(*recorder));

    EXPECT_EQ(recorder->events, (Events { "fail" }));
    EXPECT_EQ(recorder->error.code, -1001);
    EXPECT_EQ(recorder->error.message, "The request timed out.");
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
}

TEST_F(CurlConnectionTest, aCancelledRequestDeliversNothing)
{
    auto reply = HttpServerReply::json(R"({"late":true})");
    reply.delaySeconds = 0.2;
    server.respond("GET", "/cancelled", reply);
    reply.delaySeconds = 0.5;
    server.respond("GET", "/witness", reply);
    auto cancelled = load(request("/cancelled"));
    auto witness = load(request("/witness"));
    ASSERT_TRUE(loop.runUntil([&] { return server.requestCount() == 2; }, 10));
    connections[0]->cancel();
    ASSERT_TRUE(runUntilDone(*witness)); // Answered after the cancelled request's reply was due.

    EXPECT_TRUE(cancelled->events.empty());
    EXPECT_EQ(witness->events, (Events { "response", "data", "finish" }));
}

TEST_F(CurlConnectionTest, redirectsAreFollowedWithTheirCookies)
{
    auto moved = HttpServerReply::redirect("/new?from=old");
    moved.headers.add("Set-Cookie", "sid=s1; Path=/");
    server.respond("POST", "/old", moved);
    server.respond("GET", "/new", R"({"moved":true})");
    auto post = request("/old", "POST");
    post.body = "a=1";
    auto recorder = load(post);
    ASSERT_TRUE(runUntilDone(*recorder));

    EXPECT_EQ(recorder->events, (Events { "sent", "response", "data", "finish" }));
    EXPECT_EQ(recorder->body, R"({"moved":true})");
    ASSERT_TRUE(recorder->response.url.has_value());
    EXPECT_EQ(recorder->response.url->absoluteString(), server.url("/new?from=old"));
    auto logged = server.requests();
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[1].method, "GET"); // A 302 turns a POST into a GET without body.
    EXPECT_EQ(logged[1].target, "/new?from=old");
    EXPECT_EQ(logged[1].body, "");
    EXPECT_EQ(logged[1].headers.value("Cookie"), "sid=s1");
}

TEST_F(CurlConnectionTest, aClosedPortFailsAndTheSynchronousVariantWorksOnAWorker)
{
    int closedPort = 0;
    {
        kit::testing::LocalHttpServer gone;
        closedPort = gone.port();
    }
    auto refused = load(UrlRequest(kit::Url::parse("http://127.0.0.1:" + std::to_string(closedPort) + "/x")));
    ASSERT_TRUE(runUntilDone(*refused));
    EXPECT_EQ(refused->error.code, -1004);

    server.respond("GET", "/sync", R"({"sync":1})");
    kit::Result<kit::UrlReply> reply = kit::makeError("not run");
    std::thread worker([&] { reply = UrlConnection::sendSynchronousRequest(request("/sync")); });
    worker.join();
    ASSERT_FALSE(reply.isError()) << reply.error().message;
    EXPECT_EQ(reply.value().data, R"({"sync":1})");
    EXPECT_EQ(reply.value().response.mimeType, "application/json");
}

// A request is set up inside start(); one that cannot be set up still fails
// on the run loop after start() returned, like any failure, and leaves nothing behind for the next.
TEST_F(CurlConnectionTest, aRequestThatCannotBeSetUpFailsLaterOnTheRunLoop)
{
    server.respond("GET", "/after", R"({"after":1})");
    auto smuggling = request("/x");
    smuggling.headers.set("X-Note", "a\r\nX-Injected: 1");
    const struct {
        const char* what;
        UrlRequest request;
        kit::UrlErrorCode code;
    } cases[] = {
        { "no URL", UrlRequest(std::nullopt), kit::UrlErrorCode::BadUrl },
        { "not HTTP", UrlRequest(kit::Url::parse("ftp://127.0.0.1/x")), kit::UrlErrorCode::UnsupportedUrl },
        { "a header splicing in another", smuggling, kit::UrlErrorCode::BadUrl },
    };
    for (const auto& failing : cases) {
        auto recorder = load(failing.request);
        EXPECT_TRUE(recorder->events.empty()) << failing.what;
        ASSERT_TRUE(runUntilDone(*recorder)) << failing.what;
        EXPECT_EQ(recorder->events, Events { "fail" }) << failing.what;
        EXPECT_EQ(recorder->error.code, int(failing.code)) << failing.what;

        auto next = load(request("/after"));
        ASSERT_TRUE(runUntilDone(*next)) << failing.what;
        EXPECT_EQ(next->events.back(), "finish") << failing.what;
        EXPECT_EQ(next->body, R"({"after":1})") << failing.what;
    }
    for (const auto& logged : server.requests())
        EXPECT_EQ(logged.path, "/after");
}

TEST_F(CurlConnectionTest, aRequestAfterAnotherCarriesNothingOfIt)
{
    server.respond("*", "/item", R"({"item":1})");
    auto put = request("/item", "PUT");
    put.headers.set("X-Trace", "first");
    put.headers.set("Cookie", "sid=old");
    put.headers.set("Content-Type", "text/plain");
    put.body = "payload";
    std::shared_ptr<CurlRecorder> recorder;
    for (auto next : { put, request("/item", "HEAD"), request("/item") }) {
        recorder = load(next);
        ASSERT_TRUE(runUntilDone(*recorder));
        EXPECT_EQ(recorder->events.back(), "finish");
    }
    EXPECT_EQ(recorder->body, R"({"item":1})"); // The HEAD before it did not leave the GET without a body.

    auto logged = server.requests();
    ASSERT_EQ(logged.size(), 3u);
    EXPECT_EQ(logged[0].method, "PUT");
    EXPECT_EQ(logged[0].body, "payload");
    EXPECT_EQ(logged[1].method, "HEAD");
    EXPECT_EQ(logged[2].method, "GET");
    for (std::size_t i : { 1u, 2u }) {
        EXPECT_EQ(logged[i].body, "");
        for (const char* name : { "X-Trace", "Cookie", "Content-Type", "Content-Length", "Expect" })
            EXPECT_FALSE(logged[i].headers.contains(name)) << logged[i].method << " " << name;
    }
}

// Whether the reply announces its length or streams without one, past the request's cap it stops
// with its own error instead of being read whole; the asynchronous and the synchronous variant alike.
TEST_F(CurlConnectionTest, aReplyPastItsCapFailsBeforeItIsReadWhole)
{
    auto endless = HttpServerReply::json(std::string(64 * 1024, ' '));
    endless.repeats = 4096; // 256 MiB: far more than any cap, yet a bound should the cap fail.
    struct Case {
        const char* path;
        HttpServerReply reply;
        bool fails;
    };
    const std::uint64_t cap = 256 * 1024;
    const Case cases[] = {
        { "/exact", HttpServerReply::json(std::string(cap, ' ')), false },
        { "/announced", HttpServerReply::json(std::string(cap + 1, ' ')), true },
        { "/endless", endless, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        server.respond("GET", c.path, c.reply);
        auto capped = request(c.path);
        capped.maximumReplyBytes = cap;
        auto recorder = load(capped);
        ASSERT_TRUE(runUntilDone(*recorder));
        kit::Result<kit::UrlReply> reply = kit::makeError("not run");
        std::thread worker([&] { reply = UrlConnection::sendSynchronousRequest(capped); });
        worker.join();
        if (!c.fails) {
            EXPECT_EQ(recorder->events.back(), "finish");
            EXPECT_EQ(recorder->body.size(), cap);
            EXPECT_FALSE(reply.isError());
            continue;
        }
        EXPECT_EQ(recorder->events.back(), "fail");
        EXPECT_EQ(recorder->error.code, int(kit::UrlErrorCode::DataLengthExceedsMaximum));
        EXPECT_LE(recorder->body.size(), cap);
        ASSERT_TRUE(reply.isError());
        EXPECT_EQ(reply.error().code, int(kit::UrlErrorCode::DataLengthExceedsMaximum));
    }
}

// A reply that trickles in is never idle, so only the time the whole request may take ends it.
TEST_F(CurlConnectionTest, aTricklingReplyIsCutByTheTotalTimeLimit)
{
    auto trickle = HttpServerReply::json("{");
    trickle.repeats = 100;
    trickle.pauseSeconds = 0.05; // 5 s in all, a byte every 50 ms.
    server.respond("GET", "/trickle", trickle);
    auto slow = request("/trickle", "GET", 1);
    slow.totalTimeoutInterval = 0.5;
    auto started = std::chrono::steady_clock::now();
    auto recorder = load(slow);
    ASSERT_TRUE(runUntilDone(*recorder));
    kit::Result<kit::UrlReply> reply = kit::makeError("not run");
    std::thread worker([&] { reply = UrlConnection::sendSynchronousRequest(slow); });
    worker.join();

    EXPECT_EQ(recorder->events.back(), "fail");
    EXPECT_EQ(recorder->error.code, int(kit::UrlErrorCode::TimedOut));
    ASSERT_TRUE(reply.isError());
    EXPECT_EQ(reply.error().code, int(kit::UrlErrorCode::TimedOut));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
}

// A list's pictures load several at a time, in bursts: the connections one burst opened are still
// open for the next, rather than closed as its last requests end one by one and opened again.
TEST_F(CurlConnectionTest, aBurstOfRequestsLeavesItsConnectionsForTheNext)
{
    constexpr std::size_t kBurst = 8;
    kit::testing::LocalTcpServer raw;
    auto url = kit::Url::parse("http://127.0.0.1:" + std::to_string(raw.port()) + "/picture");
    auto requestsOn = [&](std::size_t connection) {
        std::string received = raw.received(connection);
        std::size_t count = 0;
        for (auto at = received.find("GET /picture"); at != std::string::npos;
             at = received.find("GET /picture", at + 1))
            ++count;
        return count;
    };
    std::vector<std::size_t> answered;
    for (std::size_t burst = 1; burst <= 2; ++burst) {
        SCOPED_TRACE(burst);
        std::vector<std::shared_ptr<CurlRecorder>> recorders;
        for (std::size_t i = 0; i < kBurst; ++i)
            recorders.push_back(load(UrlRequest(url, "GET", 10)));
        auto arrived = [&] {
            std::size_t count = 0;
            for (std::size_t connection = 0; connection < raw.acceptedCount(); ++connection)
                count += requestsOn(connection);
            return count == burst * kBurst;
        };
        ASSERT_TRUE(loop.runUntil(arrived, 10));
        answered.resize(raw.acceptedCount());
        std::size_t finished = 0;
        for (std::size_t connection = 0; connection < answered.size(); ++connection) {
            if (answered[connection] == requestsOn(connection))
                continue;
            ++answered[connection];
            raw.send("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", connection);
            ++finished;
            auto done = [&] {
                return std::ranges::count_if(recorders, [](auto& r) { return r->done(); }) == long(finished);
            };
            ASSERT_TRUE(loop.runUntil(done, 10));
        }
        for (const auto& recorder : recorders)
            EXPECT_EQ(recorder->body, "ok");
    }
    EXPECT_EQ(raw.acceptedCount(), kBurst);
}

// A reset of the run loop drops the watches and tasks a running request had on it; the replies that
// come after it still reach their connections.
TEST_F(CurlConnectionTest, repliesAfterADroppedDeliveryStillArrive)
{
    server.respond("GET", "/first", R"({"n":1})");
    server.respond("GET", "/second", R"({"n":2})");
    load(request("/first"));
    auto posted = [&] { return loop.pendingCount() > 0; };
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         !posted() && std::chrono::steady_clock::now() < until;)
        std::this_thread::yield();
    ASSERT_TRUE(posted());
    loop.reset();

    auto recorder = load(request("/second"));
    ASSERT_TRUE(runUntilDone(*recorder));
    EXPECT_EQ(recorder->body, R"({"n":2})");
}

// A reset of the run loop drops the socket watches and timers of a request that is still arriving:
// it is watched again and finishes whole, as do the requests after it.
TEST_F(CurlConnectionTest, aRequestRunningAcrossAResetOfTheLoopStillFinishes)
{
    auto trickle = HttpServerReply::json("0123456789abcdef");
    trickle.repeats = 20;
    trickle.pauseSeconds = 0.01;
    server.respond("GET", "/first", trickle);
    server.respond("GET", "/second", R"({"n":2})");
    auto first = load(request("/first"));
    ASSERT_TRUE(loop.runUntil([&] { return !first->body.empty(); }, 10));
    loop.reset();

    auto second = load(request("/second"));
    ASSERT_TRUE(runUntilDone(*second));
    EXPECT_EQ(second->body, R"({"n":2})");
    ASSERT_TRUE(runUntilDone(*first));
    EXPECT_EQ(first->events, (Events { "response", "data", "finish" }));
    EXPECT_EQ(first->body.size(), 20u * 16);
}

namespace {

// Turns the run loop inside its first callback until `inner` is done, as a modal wait would.
struct NestingRecorder final : kit::UrlConnectionDelegate {
    NestingRecorder(kit::RunLoop& runLoop, std::shared_ptr<CurlRecorder> waitFor)
        : loop(runLoop)
        , inner(std::move(waitFor))
    {
    }
    void connectionDidReceiveResponse(UrlConnection&, const kit::UrlResponse&) override
    {
        innerDone = loop.runUntil([&] { return inner->done(); }, 10);
    }
    void connectionDidReceiveData(UrlConnection&, std::string_view data) override { body += data; }
    void connectionDidFinishLoading(UrlConnection&) override { finished = true; }
    void connectionDidFailWithError(UrlConnection&, const kit::Error&) override { finished = true; }

    kit::RunLoop& loop;
    std::shared_ptr<CurlRecorder> inner;
    bool innerDone = false;
    bool finished = false;
    std::string body;
};

} // namespace

// Replies read and delivered inside a callback while the events around it are still being delivered:
// neither loses or reuses the other's replies, and the events the outer delivery still held for
// another request reach it before that request's newer ones.
TEST_F(CurlConnectionTest, aClientThatTurnsTheLoopInsideItsCallbackGetsEveryReplyWhole)
{
    std::string outerBody(300000, 'o');
    auto trickle = HttpServerReply::json("0123456789abcdef");
    trickle.repeats = 64;
    trickle.pauseSeconds = 0.002;
    server.respond("GET", "/outer", HttpServerReply::json(outerBody));
    server.respond("GET", "/inner", trickle);
    auto inner = std::make_shared<CurlRecorder>();
    auto outer = std::make_shared<NestingRecorder>(loop, inner);
    connections.push_back(UrlConnection::create(request("/outer"), outer));
    connections.push_back(UrlConnection::create(request("/inner"), inner));

    ASSERT_TRUE(loop.runUntil([&] { return outer->finished; }, 10));
    EXPECT_TRUE(outer->innerDone);
    EXPECT_EQ(outer->body, outerBody);
    std::string innerBody;
    for (int i = 0; i < 64; ++i)
        innerBody += "0123456789abcdef";
    EXPECT_EQ(inner->body, innerBody);
    EXPECT_EQ(inner->events, (Events { "response", "data", "finish" }));
}

// A list loads page after page, each request started in the callback of the one before; a screen
// may also start one there and wait for it in a modal wait. Each goes out and is answered.
TEST_F(CurlConnectionTest, requestsStartedInTheCallbackOfAnotherAreAnswered)
{
    server.respond("GET", "/page", R"({"page":1})");
    int answered = 0;
    std::function<void()> next = [&] {
        UrlConnection::sendAsynchronousRequest(request("/page"), [&](const kit::Result<kit::UrlReply>& reply) {
            if (!reply.isError() && reply.value().data == R"({"page":1})")
                ++answered;
            if (answered < 20)
                next();
        });
    };
    next();
    ASSERT_TRUE(loop.runUntil([&] { return answered == 20; }, 10));

    bool waited = false;
    std::shared_ptr<CurlRecorder> awaited;
    UrlConnection::sendAsynchronousRequest(request("/page"), [&](const kit::Result<kit::UrlReply>&) {
        awaited = load(request("/page"));
        waited = loop.runUntil([&] { return awaited->done(); }, 5);
    });
    ASSERT_TRUE(loop.runUntil([&] { return awaited && awaited->done(); }, 10));
    EXPECT_TRUE(waited);
    EXPECT_EQ(awaited->events, (Events { "response", "data", "finish" }));
}

namespace {

// Keeps the loop busy in the response callback, as a long task would, then counts the reply bytes
// each turn of the loop hands over: a marker task posted with the first bytes of a turn runs once
// the loop has turned.
struct SliceRecorder final : kit::UrlConnectionDelegate {
    explicit SliceRecorder(kit::RunLoop& runLoop)
        : loop(runLoop)
    {
    }
    void connectionDidReceiveResponse(UrlConnection&, const kit::UrlResponse&) override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(300)); // The reply arrives meanwhile.
    }
    void connectionDidReceiveData(UrlConnection&, std::string_view data) override
    {
        if (*turned) {
            *turned = false;
            slices.push_back(0);
            loop.post([turned = turned] { *turned = true; });
        }
        slices.back() += data.size();
        received += data.size();
    }
    void connectionDidFinishLoading(UrlConnection&) override { finished = true; }
    void connectionDidFailWithError(UrlConnection&, const kit::Error&) override { finished = true; }

    kit::RunLoop& loop;
    std::shared_ptr<bool> turned = std::make_shared<bool>(true);
    std::vector<std::size_t> slices;
    std::size_t received = 0;
    bool finished = false;
};

} // namespace

// Megabytes that arrived while the main thread was busy are not handed over in one task: input
// waits for a slice at most. (A socket read meanwhile may deliver before the marker runs, so a
// measured turn may hold two slices.)
TEST_F(CurlConnectionTest, aReplyThatArrivedWhileTheLoopWasBusyIsHandedOverInSlices)
{
    constexpr std::size_t kBody = 8u << 20;
    constexpr std::size_t kSlice = 256u << 10;
    HttpServerReply big;
    big.body = std::string(kBody, 'p');
    big.contentType = "image/png";
    server.respond("GET", "/big.png", big);
    auto recorder = std::make_shared<SliceRecorder>(loop);
    connections.push_back(UrlConnection::create(request("/big.png"), recorder));

    ASSERT_TRUE(loop.runUntil([&] { return recorder->finished; }, 20));
    EXPECT_EQ(recorder->received, kBody);
    ASSERT_FALSE(recorder->slices.empty());
    EXPECT_LE(*std::max_element(recorder->slices.begin(), recorder->slices.end()), 2 * kSlice + (64u << 10));
}

// A request on a kept connection is written out by start() itself: the main thread may stay busy
// (a list building its next page) while the server is already answering.
TEST_F(CurlConnectionTest, aRequestOnAKeptConnectionLeavesBeforeTheLoopTurns)
{
    server.setKeepAlive(true);
    server.respond("GET", "/page", R"({"page":1})");
    auto first = load(request("/page"));
    ASSERT_TRUE(runUntilDone(*first));

    auto second = load(request("/page"));
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (server.requestCount() < 2 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(server.requestCount(), 2u);
    ASSERT_TRUE(runUntilDone(*second));
    EXPECT_EQ(second->events, (Events { "response", "data", "finish" }));
    EXPECT_EQ(second->body, R"({"page":1})");
}

namespace {

// Takes over the body the connection gathered; may turn the loop inside its first data callback
// until the whole reply is in, as a modal wait would, and then reads the view it was lent again.
struct GatheringRecorder final : kit::UrlConnectionDelegate {
    GatheringRecorder(kit::RunLoop& runLoop, bool nestsInData)
        : loop(runLoop)
        , nests(nestsInData)
    {
    }
    void connectionDidReceiveData(UrlConnection&, std::string_view data) override
    {
        if (lent++ > 0 || !nests) {
            firstChunk = firstChunk ? firstChunk : data.data();
            return;
        }
        std::string before(data);
        nestedFinish = loop.runUntil([&] { return finished; }, 10);
        viewSurvived = data == before;
    }
    void connectionDidFinishLoading(UrlConnection& connection) override
    {
        body = connection.takeReceivedData();
        finished = true;
    }
    void connectionDidFailWithError(UrlConnection&, const kit::Error&) override { finished = true; }

    kit::RunLoop& loop;
    bool nests;
    std::size_t lent = 0;
    const char* firstChunk = nullptr;
    bool nestedFinish = false;
    bool viewSurvived = false;
    bool finished = false;
    std::string body;
};

} // namespace

// A picture was copied from curl's buffer into a chunk of its own, then into the downloader's
// buffer, megabytes at a time on the main thread: a gathered reply is written once, into the buffer
// made for its announced length, and that buffer is what the delegate takes over.
TEST_F(CurlConnectionTest, aGatheredReplyIsWrittenOnceIntoTheBodyTheDelegateTakesOver)
{
    HttpServerReply picture;
    picture.body = std::string(3u << 20, 'p');
    picture.body[12345] = 'q';
    picture.contentType = "image/png";
    server.respond("GET", "/big.png", picture);
    auto gathered = request("/big.png");
    gathered.gathersReplyBody = true;
    auto recorder = std::make_shared<GatheringRecorder>(loop, false);
    connections.push_back(UrlConnection::create(std::move(gathered), recorder));

    ASSERT_TRUE(loop.runUntil([&] { return recorder->finished; }, 20));
    EXPECT_EQ(recorder->body, picture.body);
    EXPECT_GT(recorder->lent, 1u) << "chunks are still lent as they come";
    EXPECT_EQ(static_cast<const void*>(recorder->body.data()), static_cast<const void*>(recorder->firstChunk));

    auto plain = std::make_shared<GatheringRecorder>(loop, false);
    connections.push_back(UrlConnection::create(request("/big.png"), plain));
    ASSERT_TRUE(loop.runUntil([&] { return plain->finished; }, 20));
    EXPECT_TRUE(plain->body.empty()) << "a request that does not gather keeps nothing for the end";
}

// A reply without a length outgrows its buffer while the client holds a view of it and turns the
// loop, in which the rest arrives and the reply finishes: the view still reads what it read.
TEST_F(CurlConnectionTest, aViewLentToAClientThatTurnsTheLoopSurvivesTheRestOfTheReply)
{
    auto trickle = HttpServerReply::json(std::string(64u << 10, 't'));
    trickle.repeats = 16;
    trickle.pauseSeconds = 0.002;
    server.respond("GET", "/trickle", trickle);
    for (bool gathers : { true, false }) {
        SCOPED_TRACE(gathers ? "gathered" : "not gathered");
        auto nested = request("/trickle");
        nested.gathersReplyBody = gathers;
        auto recorder = std::make_shared<GatheringRecorder>(loop, true);
        connections.push_back(UrlConnection::create(std::move(nested), recorder));

        ASSERT_TRUE(loop.runUntil([&] { return recorder->finished; }, 20));
        EXPECT_TRUE(recorder->nestedFinish);
        EXPECT_TRUE(recorder->viewSurvived);
        EXPECT_EQ(recorder->body.size(), gathers ? 16u * (64u << 10) : 0u);
    }
}

namespace {

// Text whose every line names its request and its place: a lost, doubled or reordered chunk shows.
std::string numberedLines(char request, std::size_t bytes)
{
    std::string text;
    text.reserve(bytes + 16);
    for (std::size_t line = 0; text.size() < bytes; ++line)
        text.append(1, request).append(std::to_string(line)).append("\n");
    text.resize(bytes);
    return text;
}

// The reply bytes each of several requests receives in every turn of the loop; a turn ends when
// the loop has done what was ready and is about to wait.
struct TurnLog {
    explicit TurnLog(kit::RunLoop& runLoop, std::size_t requests)
        : loop(runLoop)
        , width(requests)
        , observer(loop.addBeforeWaitingObserver([this] { turns.emplace_back(width); }))
    {
        turns.emplace_back(width);
    }
    ~TurnLog() { loop.removeBeforeWaitingObserver(observer); }
    TurnLog(const TurnLog&) = delete;
    TurnLog& operator=(const TurnLog&) = delete;

    kit::RunLoop& loop;
    std::size_t width;
    std::vector<std::vector<std::size_t>> turns;
    kit::RunLoop::ObserverId observer;
};

// Holds the main thread in its first response, as a long task would, so that every reply waits in
// its socket in the meantime; then logs each chunk in its turn.
struct TurnRecorder final : kit::UrlConnectionDelegate {
    TurnRecorder(TurnLog& turnLog, std::size_t index)
        : log(turnLog)
        , which(index)
    {
    }
    void connectionDidReceiveResponse(UrlConnection&, const kit::UrlResponse&) override
    {
        if (which == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    void connectionDidReceiveData(UrlConnection&, std::string_view data) override
    {
        log.turns.back()[which] += data.size();
        body += data;
    }
    void connectionDidFinishLoading(UrlConnection&) override { finished = true; }
    void connectionDidFailWithError(UrlConnection&, const kit::Error&) override { finished = true; }

    TurnLog& log;
    std::size_t which;
    std::string body;
    bool finished = false;
};

} // namespace

// While a socket stayed readable curl read up to 1.6 MiB from it in one call, and every ready
// socket was served in the same turn: twelve pictures held the main thread for a quarter of a
// second. Each transfer now reads its share of a turn's bytes and waits for the next turn, its
// bytes whole and in order; two transfers share the turns rather than one taking them.
TEST_F(CurlConnectionTest, aReplyBeyondATurnsShareIsReadOverSeveralTurnsInOrder)
{
    constexpr std::size_t kTurn = kit::CurlTransport::kBodyBytesPerTurn;
    constexpr std::size_t kChunk = 16u << 10; // Curl's buffer: the most a transfer reads past its share.
    for (std::size_t requests : { 1u, 2u }) {
        SCOPED_TRACE(requests);
        TurnLog log(loop, requests);
        std::vector<std::string> bodies;
        std::vector<std::shared_ptr<TurnRecorder>> recorders;
        for (std::size_t i = 0; i < requests; ++i) {
            bodies.push_back(numberedLines(static_cast<char>('a' + i), (4u << 20) / requests));
            HttpServerReply reply;
            reply.body = bodies.back();
            reply.contentType = "image/png";
            std::string path = "/turns/" + std::to_string(requests) + "/" + std::to_string(i);
            server.respond("GET", path, reply);
            recorders.push_back(std::make_shared<TurnRecorder>(log, i));
            connections.push_back(UrlConnection::create(request(path), recorders.back()));
        }
        auto finished = [&] { return std::ranges::all_of(recorders, [](auto& r) { return r->finished; }); };
        ASSERT_TRUE(loop.runUntil(finished, 30));

        std::size_t turnsWithBytes = 0;
        std::size_t sharedTurns = 0;
        for (const auto& turn : log.turns) {
            std::size_t total = 0;
            for (std::size_t bytes : turn)
                total += bytes;
            EXPECT_LE(total, kTurn + requests * kChunk);
            turnsWithBytes += total > 0;
            if (std::ranges::count(turn, 0u) > 0 || requests < 2)
                continue;
            ++sharedTurns;
            for (std::size_t bytes : turn)
                EXPECT_LE(bytes, kTurn / requests + kChunk) << "a transfer took more than its share";
        }
        EXPECT_GE(turnsWithBytes, (4u << 20) / (kTurn + requests * kChunk));
        if (requests > 1) {
            EXPECT_GE(sharedTurns, 2u);
        }
        for (std::size_t i = 0; i < requests; ++i)
            EXPECT_TRUE(recorders[i]->body == bodies[i]) << "request " << i << ": bytes lost, doubled or reordered";
    }
}

// A transfer cancelled while curl holds its paused chunk says nothing more, its handle is not
// reused with that chunk in it, and the loop goes back to sleeping rather than resuming it.
TEST_F(CurlConnectionTest, aTransferCancelledWhilePausedEndsQuietly)
{
    std::string body = numberedLines('c', 4u << 20);
    HttpServerReply reply;
    reply.body = body;
    server.respond("GET", "/paused", reply);
    TurnLog log(loop, 1);
    auto recorder = std::make_shared<TurnRecorder>(log, 0);
    connections.push_back(UrlConnection::create(request("/paused"), recorder));
    ASSERT_TRUE(loop.runUntil([&] { return recorder->body.size() > kit::CurlTransport::kBodyBytesPerTurn; }, 30));
    connections[0]->cancel();
    std::size_t received = recorder->body.size();

    std::size_t turns = log.turns.size();
    (void)loop.runUntil([] { return false; }, 0.3);
    EXPECT_LT(log.turns.size() - turns, 200u) << "the loop spun";
    EXPECT_EQ(recorder->body.size(), received);
    EXPECT_FALSE(recorder->finished);

    reply.body = "after";
    server.respond("GET", "/after", reply);
    for (int i = 0; i < 20; ++i) { // More than the idle handles kept, so that each is used again.
        auto next = load(request("/after"));
        ASSERT_TRUE(runUntilDone(*next));
        EXPECT_EQ(next->body, "after");
    }
}

namespace {

// A backend of the test's own, in force until the test ends.
struct InstalledCurlTransport {
    InstalledCurlTransport() { kit::UrlTransport::install(transport); }
    ~InstalledCurlTransport() { kit::UrlTransport::install(nullptr); }
    std::shared_ptr<kit::CurlTransport> transport = std::make_shared<kit::CurlTransport>();
};

} // namespace

// A name is judged by the address it leads to: a request that may reach public addresses only gets
// no connection to this device, nor a request sent on one another request left open there.
TEST_F(CurlConnectionTest, aRequestForPublicAddressesOnlyReachesNoNameThatLeadsToThisDevice)
{
    for (const char* variable : { "http_proxy", "all_proxy", "ALL_PROXY" })
        unsetenv(variable);
    kit::testing::LocalTcpServer raw;
    InstalledCurlTransport installed;
    installed.transport->resolveForTesting("pictures.example", raw.port(), "127.0.0.1");
    auto picture = [&](bool publicOnly) {
        UrlRequest request(kit::Url::parse("http://pictures.example:" + std::to_string(raw.port()) + "/a.png"));
        request.reachesPublicAddressesOnly = publicOnly;
        return load(request);
    };
    auto refused = picture(true);
    ASSERT_TRUE(runUntilDone(*refused));
    EXPECT_EQ(refused->events, (Events { "fail" }));
    EXPECT_EQ(refused->error.code, -1004);

    // The first connection the server accepts is that of a request that may go anywhere.
    auto anywhere = picture(false);
    ASSERT_TRUE(loop.runUntil([&] { return raw.received().find("GET /a.png") != std::string::npos; }, 10));
    EXPECT_EQ(raw.acceptedCount(), 1u);
    raw.send("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
    ASSERT_TRUE(runUntilDone(*anywhere));
    EXPECT_EQ(anywhere->body, "ok");

    auto onKeptConnection = picture(true);
    ASSERT_TRUE(runUntilDone(*onKeptConnection));
    EXPECT_EQ(onKeptConnection->events, (Events { "fail" }));
    EXPECT_EQ(onKeptConnection->error.code, -1004);
    EXPECT_EQ(raw.acceptedCount(), 1u);
    EXPECT_EQ(raw.received(0).rfind("GET /a.png"), 0u) << "a second request on the kept connection";
}

// Through a proxy the socket leads to the proxy, which resolves the name itself.
TEST_F(CurlConnectionTest, aRequestForPublicAddressesOnlyGoesThroughAProxyAsAnyOther)
{
    setenv("http_proxy", server.url("").c_str(), 1);
    UrlRequest publicOnly(kit::Url::parse("http://pictures.example/a.png"));
    publicOnly.reachesPublicAddressesOnly = true;
    auto proxied = load(publicOnly);
    bool done = runUntilDone(*proxied);
    unsetenv("http_proxy");
    ASSERT_TRUE(done);
    ASSERT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(server.requests()[0].target, "http://pictures.example/a.png");
}

// A start's requests come while curl is still being loaded on a worker: they wait for it without
// holding up the caller, start once it is loaded, and one cancelled meanwhile never goes out.
TEST_F(CurlConnectionTest, requestsMadeWhileCurlLoadsInTheBackgroundStartOnceItIsLoaded)
{
    server.respond("GET", "/first", HttpServerReply::json(R"({"n":1})"));
    server.respond("GET", "/dropped", HttpServerReply::json(R"({"n":2})"));
    server.respond("GET", "/second", HttpServerReply::json(R"({"n":3})"));
    InstalledCurlTransport installed;
    kit::CurlLibrary::loadingInBackground();
    std::thread loader([] { (void)kit::curl(); });
    auto first = load(request("/first"));
    auto dropped = load(request("/dropped"));
    auto second = load(request("/second"));
    connections[1]->cancel();
    ASSERT_TRUE(runUntilDone(*first));
    ASSERT_TRUE(runUntilDone(*second));
    loader.join();

    EXPECT_FALSE(kit::CurlLibrary::isLoadingInBackground());
    EXPECT_EQ(first->body, R"({"n":1})");
    EXPECT_EQ(second->body, R"({"n":3})");
    EXPECT_TRUE(dropped->events.empty());
    std::vector<std::string> targets;
    for (const auto& logged : server.requests())
        targets.push_back(logged.target);
    std::sort(targets.begin(), targets.end());
    EXPECT_EQ(targets, (std::vector<std::string> { "/first", "/second" }));
}
