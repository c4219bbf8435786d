/*
 * Pins down how THttpAsyncAction encodes a request, turns a reply into a dictionary and behaves
 * when it is stopped, restarted or left without a delegate. Some tests call startAction() directly
 * to look at the request, while others go through the owner's queue, which also has to drop
 * finished actions. Time is moved by hand through the main run loop, so delayed replies arrive
 * only when a test advances it. The exception is the large reply, which a worker parses in real
 * time and hands back to that loop.
 */
#include "ConnectTestSupport.h"

#include "Connect/TMutableURLRequest.h"

#include <chrono>
#include <thread>

namespace zelmora::testing {
namespace {

using kit::testing::FakeReply;

class THttpAsyncActionTest : public ConnectTest { };

TEST_F(THttpAsyncActionTest, requestsGoOutByteExact)
{
    struct Case {
        const char* name;
        std::shared_ptr<THttpAsyncAction> action;
        const char* method;
        std::string url;
        const char* body;
        const char* contentType;
        double timeout;
    };
    std::weak_ptr<THttpAsyncActionDelegate> delegate = owner->self();
    const std::string host = ServiceHosts::shared().apiHost;
    // A query given as text keeps its separators and only has the space escaped, so "nick=x y"
    // becomes "nick=x%20y". Dictionary values are escaped whole: "a&b=c+d" becomes "a%26b%3Dc%2Bd"
    // and cannot be split into further parameters. The method is compared case-sensitively, so
    // "get" takes the POST path, with its form body and its 180-second time-out instead of 20.
    const Case cases[] = {
        { "GET without query", THttpAsyncAction::create(api("/a b.php"), "GET", std::nullopt, 1, delegate), "GET",
            host + "/a%20b.php", "", nullptr, 20 },
        { "GET with query", THttpAsyncAction::create(api("/search.php"), "GET", "uid=7&nick=x y&token=t1", 2, delegate),
            "GET", host + "/search.php?uid=7&nick=x%20y&token=t1", "", nullptr, 20 },
        { "GET of a dictionary escapes its texts",
            THttpAsyncAction::createWithDicParameters(api("/geo/near.php"), "GET",
                kit::Value { { "uid", 7 }, { "nick", "a&b=c+d" }, { "token", "t1" } }, 3, delegate),
            "GET", host + "/geo/near.php?uid=7&nick=a%26b%3Dc%2Bd&token=t1", "", nullptr, 20 },
        { "GET of an empty dictionary",
            THttpAsyncAction::createWithDicParameters(api("/list.php"), "GET", kit::Value::object(), 4, delegate),
            "GET", host + "/list.php", "", nullptr, 20 },
        { "form POST", THttpAsyncAction::create(api("/sign/x.php"), "POST", "name=a b&x=1", 5, delegate), "POST",
            host + "/sign/x.php", "name=a b&x=1", "application/x-www-form-urlencoded", 180 },
        { "lower-case get is a POST", THttpAsyncAction::create(api("/p.php"), "get", "a=1", 6, delegate), "POST",
            host + "/p.php", "a=1", "application/x-www-form-urlencoded", 180 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake.clear();
        // Started without a queue. The request is recorded during this call, so it can be read
        // before run().
        c.action->startAction();
        auto request = fake.lastRequest();
        EXPECT_EQ(request.method, c.method);
        EXPECT_EQ(request.url, c.url);
        EXPECT_EQ(request.body, c.body);
        // A null contentType in the table means that the header must be absent, not merely empty.
        EXPECT_EQ(request.headers.value("Content-Type"), c.contentType ? std::optional<std::string>(c.contentType) : std::nullopt);
        EXPECT_EQ(request.timeoutInterval, c.timeout);
        run();
    }
}

TEST_F(THttpAsyncActionTest, dictionaryPostIsMultipartWithoutAClosingDelimiter)
{
    // A dictionary makes a POST multipart, where a text makes it a form. Part values are written
    // as they are, so "a&b" is not escaped.
    auto action = THttpAsyncAction::createWithDicParameters(api("/photo/edit.php"), "POST",
        kit::Value { { "uid", 7 }, { "note", "a&b" } }, 1, owner->self());
    action->startAction();
    auto request = fake.lastRequest();
    std::string b = boundaryOf(request.headers);
    // The boundary is read back from the headers, so its length is checked first; an empty or
    // cut-off one would make the body comparison meaningless.
    ASSERT_EQ(b.size(), std::string("Boundary-").size() + 36);
    std::string expected = "\r\n--" + b + "\r\nContent-Disposition: form-data; name=\"uid\"\r\n\r\n7\r\n--" + b
        + "\r\nContent-Disposition: form-data; name=\"note\"\r\n\r\na&b\r\n--" + b + "\r\n";
    EXPECT_EQ(request.body, expected);
    // The length covers the delimiters too, not just the values.
    EXPECT_EQ(request.headers.value("Content-Length"), std::to_string(expected.size()));
    EXPECT_EQ(request.timeoutInterval, 180);
    run();
}

TEST_F(THttpAsyncActionTest, everyReplyButAnExpiryArrivesAsADictionary)
{
    struct Case {
        FakeReply reply;
        const char* expected;
    };
    // A top-level array is wrapped under msg_list and given a retcode of "1" as text. Anything
    // else that is not a dictionary, such as HTML, a bare number or an empty body, becomes {}, and
    // even a 503 still counts as ok. Only a connection failure reaches the failure callback. The
    // reply cut into chunks of three bytes shows that the parts are joined before parsing.
    const Case cases[] = {
        { FakeReply::json(R"({"retcode":-3,"msg":"x"})"), R"(ok 9 {"retcode":-3,"msg":"x"})" },
        { FakeReply::json(R"([{"uid":1},2])"), R"(ok 9 {"msg_list":[{"uid":1},2],"retcode":"1"})" },
        { FakeReply::bytes("<html>busy</html>", "text/html", 503), "ok 9 {}" },
        { FakeReply::json("42"), "ok 9 {}" },
        { FakeReply::json(""), "ok 9 {}" },
        { FakeReply::json(R"({"retcode":1,"n":1})").inChunksOf(3), R"(ok 9 {"retcode":1,"n":1})" },
        { FakeReply::failure(kit::UrlErrorCode::CannotConnectToHost),
            "failed 9 Could not connect to the server." },
    };
    for (const auto& c : cases) {
        fake.clear();
        owner->lines.clear();
        fake.respond("POST", "/r.php", c.reply);
        (void)owner->queue.addTAction(THttpAsyncAction::create(api("/r.php"), "POST", "a=1", 9, owner->self()));
        run();
        EXPECT_EQ(owner->lines, std::vector<std::string>({ c.expected }));
        EXPECT_TRUE(owner->queue.allActions().empty());
    }
}

TEST_F(THttpAsyncActionTest, aStoppedActionDeliversNothing)
{
    fake.respond("GET", "/slow.php", FakeReply::json(R"({"retcode":1})").after(5));
    (void)owner->queue.addTAction(THttpAsyncAction::create(api("/slow.php"), "GET", std::nullopt, 1, owner->self()));
    // Holding a reference keeps the action alive past the stop, so the silence below comes from
    // the stop and not from the action being destroyed.
    auto action = std::static_pointer_cast<THttpAsyncAction>(owner->queue.allActions().front());
    owner->queue.stopAllActions();
    // Goes well past the five seconds after which the reply would have come.
    kit::RunLoop::main().advance(10);
    EXPECT_TRUE(owner->lines.empty());
    EXPECT_EQ(fake.pendingCount(), 0u);
}

// A list reply of thousands of rows once held the main thread for seconds while it was parsed.
TEST_F(THttpAsyncActionTest, aLargeReplyIsParsedOffTheMainThreadAndStillArrivesOnceWhole)
{
    kit::Value rows = kit::Value::array();
    for (int row = 0; row < 2000; ++row)
        rows.push_back({ { "msg_id", "m" + std::to_string(row) }, { "subject", "Hello there" } });
    const std::string large = kit::toJsonText({ { "retcode", 1 }, { "msg_list", rows } });
    // Makes sure the reply is big enough for the test to mean something: 2000 rows of about 40
    // bytes come to some 80 KB, above the 65,536 required. The small replies in the other tests
    // arrive within run() itself.
    ASSERT_GT(large.size(), 64u * 1024);
    fake.respond("GET", "/large.php", FakeReply::json(large));
    (void)owner->queue.addTAction(THttpAsyncAction::create(api("/large.php"), "GET", std::nullopt, 1, owner->self()));
    run();
    EXPECT_TRUE(owner->lines.empty()) << "not parsed in the main thread's turn that received it";
    ASSERT_TRUE(kit::RunLoop::main().runUntil([this] { return !owner->lines.empty(); }, 30));
    EXPECT_EQ(owner->lines, std::vector<std::string>({ "ok 1 " + large }));

    // Stopped while its reply is parsed: nothing arrives.
    owner->lines.clear();
    (void)owner->queue.addTAction(THttpAsyncAction::create(api("/large.php"), "GET", std::nullopt, 2, owner->self()));
    auto action = owner->queue.allActions().front();
    run();
    owner->queue.stopAllActions();
    auto& loop = kit::RunLoop::main();
    // Taken after the stop, as a baseline: a change in the count shows that the worker has queued
    // its result. The worker runs in real time, so the loop below really sleeps instead of
    // advancing the clock. Without this wait, run() could come before the parse ended and the
    // final check would prove nothing.
    const auto waiting = loop.pendingCount();
    for (int ms = 0; ms < 30000 && loop.pendingCount() == waiting; ++ms)
        std::this_thread::sleep_for(std::chrono::milliseconds(1)); // Until the worker hands the parse back.
    run();
    EXPECT_TRUE(owner->lines.empty());
}

TEST_F(THttpAsyncActionTest, aDelegateThatHasGoneAwayIsSkipped)
{
    fake.respond("GET", "/a.php", R"({"retcode":1})");
    auto action = THttpAsyncAction::create(api("/a.php"), "GET", std::nullopt, 1, owner->self());
    action->startAction();
    owner.reset();
    run(); // Nothing to call, nothing crashes; the connection let go of the action.
    // Only the local variable may still own the action; a higher count would mean that the
    // finished connection kept it alive.
    EXPECT_EQ(action.use_count(), 1);
}

TEST_F(THttpAsyncActionTest, restartingWhileRunningCancelsTheEarlierRequest)
{
    fake.respond("GET", "/a.php", FakeReply::json(R"({"n":1})").after(1));
    auto action = THttpAsyncAction::create(api("/a.php"), "GET", std::nullopt, 1, owner->self());
    action->startAction();
    // If the first request were not cancelled, both replies would arrive within the two seconds
    // and record two lines.
    action->startAction();
    kit::RunLoop::main().advance(2);
    EXPECT_EQ(owner->lines, std::vector<std::string>({ R"(ok 1 {"n":1})" }));
}

} // namespace
} // namespace zelmora::testing
