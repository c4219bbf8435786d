/*
 * Covers what happens when a reply says that the token has expired: the action waits for a
 * sign-on, the new token is stored in ShareData, and the action restarts with it. At most one
 * sign-on is in flight across all queues, marked by RefreshTokenAsyncAction::isRefreshing(), and
 * other expired actions wait for its result. That shared state is why the tests use two recorders
 * with queues of their own, and why they check the mark after a success, a failure and a stop. The
 * scripted sign-on reply is often delayed, to keep the renewal open while something else happens.
 */
#include "ConnectTestSupport.h"

#include "Connect/ZelmoraEncrypt.h"

namespace zelmora::testing {
namespace {

using kit::testing::FakeReply;

constexpr const char* kSignOn = "/sign/signoninfo.php";

class TokenRenewalTest : public ConnectTest {
protected:
    // The sign-on expected for a member with a name and password. The name is percent-escaped,
    // with %2B for the plus and %40 for the at sign, and the password goes out as its SHA-1
    // digest, never as plain text.
    std::string signOnBody() const
    {
        return "name=ann%2Bb%40example.com&password=" + ZelmoraEncrypt::sha1Hash("secret")
            + "&logmod=1&channel=1&ver=3.2&deviceid=DEV-1&reallogin=0&clientid=11";
    }
    std::vector<std::string> tokensSentTo(const char* path) const
    {
        std::vector<std::string> tokens;
        for (const auto& request : fake.requestsTo(path)) {
            auto query = request.query.value_or(request.body);
            auto at = query.find("token=");
            tokens.push_back(at == std::string::npos ? "-" : query.substr(at + 6, query.find('&', at) - at - 6));
        }
        return tokens;
    }
};

TEST_F(TokenRenewalTest, twoExpiredActionsShareOneSignOnAndBothRestartWithTheNewToken)
{
    fake.respond("GET", "/mail/list.php", R"({"retcode":-1025})");
    fake.respond("GET", "/mail/list.php", R"({"retcode":1,"list":"mail"})");
    fake.respond("POST", "/photo/list.php", R"({"code":-1025})");
    fake.respond("POST", "/photo/list.php", R"({"code":0,"list":"photo"})");
    // The one-second delay keeps the sign-on open until both actions have expired. With an
    // immediate reply, the second might expire after the renewal was over and cause another
    // sign-on.
    fake.respond("POST", kSignOn, FakeReply::json(R"({"retcode":1,"token":"t+2"})").after(1));
    auto other = Recorder::create(); // Another screen with its own queue.
    (void)owner->queue.addTAction(
        THttpAsyncAction::create(api("/mail/list.php"), "GET", "uid=4242&token=t1&page=1", 1, owner->self()));
    (void)other->queue.addTAction(THttpAsyncAction::createWithDicParameters(api("/photo/list.php"), "POST",
        kit::Value { { "uid", 4242 }, { "token", "t1" } }, 2, other->self()));
    run();
    // run() has delivered both expiries but not the delayed sign-on reply, so the renewal is still
    // open here.
    EXPECT_TRUE(RefreshTokenAsyncAction::isRefreshing());
    kit::RunLoop::main().advance(2);

    ASSERT_EQ(fake.requestsTo(kSignOn).size(), 1u);
    EXPECT_EQ(fake.requestsTo(kSignOn)[0].body, signOnBody());
    EXPECT_EQ(fake.requestsTo(kSignOn)[0].url, api(kSignOn));
    EXPECT_EQ(ShareData::sharedInstance().deviceInfo()->token, "t+2");
    EXPECT_EQ(owner->lines, std::vector<std::string>({ R"(ok 1 {"retcode":1,"list":"mail"})" }));
    EXPECT_EQ(other->lines, std::vector<std::string>({ R"(ok 2 {"code":0,"list":"photo"})" }));
    // The new token takes the old one's place between uid and page. Its plus sign is escaped in a
    // query, giving t%2B2, but is written as it is in the multipart body checked next.
    EXPECT_EQ(fake.requestsTo("/mail/list.php")[1].query, "uid=4242&token=t%2B2&page=1");
    EXPECT_NE(fake.requestsTo("/photo/list.php")[1].body.find("name=\"token\"\r\n\r\nt+2\r\n"), std::string::npos);
    EXPECT_FALSE(RefreshTokenAsyncAction::isRefreshing());
}

TEST_F(TokenRenewalTest, retcodeDecidesWhenPresentAndCodeOtherwise)
{
    struct Case {
        const char* reply;
        bool renews;
    };
    // A retcode that is present and not null settles the matter, even if code holds -1025; code is
    // looked at only when retcode is missing or null. Both may be numbers or texts.
    const Case cases[] = {
        { R"({"retcode":-1025})", true },
        { R"({"retcode":"-1025"})", true },
        { R"({"retcode":0,"code":-1025})", false },
        { R"({"retcode":"abc","code":-1025})", false }, // A text answers 0: retcode still decides.
        { R"({"retcode":null,"code":"-1025"})", true },  // Null answers nothing: code decides.
        { R"({"code":-1025})", true },
        { R"({"code":-1024})", false },
    };
    fake.respond("POST", kSignOn, R"({"retcode":1,"token":"t2"})");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        fake.clear();
        fake.respond("POST", kSignOn, R"({"retcode":1,"token":"t2"})");
        fake.respond("POST", "/r.php", c.reply);
        // Reached only when the case renews; otherwise the reply above is delivered as it is. One
        // line is recorded either way.
        fake.respond("POST", "/r.php", R"({"retcode":1})");
        owner->lines.clear();
        (void)owner->queue.addTAction(THttpAsyncAction::create(api("/r.php"), "POST", "token=t1", 5, owner->self()));
        run();
        EXPECT_EQ(fake.requestsTo(kSignOn).size(), c.renews ? 1u : 0u);
        EXPECT_EQ(owner->lines.size(), 1u);
    }
}

TEST_F(TokenRenewalTest, onlyAComponentThatBeginsWithTokenIsReplaced)
{
    fake.respond("POST", kSignOn, R"({"retcode":1,"token":"t2"})");
    fake.respond("POST", "/a.php", R"({"retcode":-1025})");
    fake.respond("POST", "/a.php", R"({"retcode":1})");
    fake.respond("POST", "/b.php", R"({"retcode":-1025})");
    fake.respond("POST", "/b.php", R"({"retcode":1})");
    (void)owner->queue.addTAction(
        THttpAsyncAction::create(api("/a.php"), "POST", "mytoken=x&token=t1&token=t1", 1, owner->self()));
    (void)owner->queue.addTAction(THttpAsyncAction::create(api("/b.php"), "POST", "uid=1&xtoken=t1", 2, owner->self()));
    run();
    // The body is split at the ampersands and only the first component starting with "token="
    // changes. "mytoken=x" and the second token stay as they were.
    EXPECT_EQ(fake.requestsTo("/a.php")[1].body, "mytoken=x&token=t2&token=t1");
    // With no such component the action still restarts, but with an unchanged body.
    EXPECT_EQ(fake.requestsTo("/b.php")[1].body, "uid=1&xtoken=t1");
    EXPECT_EQ(owner->lines.size(), 2u);
}

TEST_F(TokenRenewalTest, theFourthExpiryFailsAfterThreeRestarts)
{
    fake.respond("POST", kSignOn, R"({"retcode":1,"token":"t2"})");
    // The only reply for this path, so it answers every restart with another expiry.
    fake.respond("GET", "/a.php", R"({"retcode":-1025})");
    (void)owner->queue.addTAction(THttpAsyncAction::create(api("/a.php"), "GET", "token=t1", 7, owner->self()));
    run();
    EXPECT_EQ(fake.requestsTo("/a.php").size(), 4u);
    // The fourth expiry still asks for a sign-on, although no fifth request follows: four requests
    // and four sign-ons, but three restarts.
    EXPECT_EQ(fake.requestsTo(kSignOn).size(), 4u);
    EXPECT_EQ(owner->lines, std::vector<std::string>({ "failed 7 " + kit::localized("connect_err") }));
    // If the lookup handed back the key itself, the check above would pass without any real
    // message behind it.
    EXPECT_NE(kit::localized("connect_err"), "connect_err");
}

TEST_F(TokenRenewalTest, aRefusedOrImpossibleRenewalFailsEveryWaitingAction)
{
    struct Case {
        const char* name;
        FakeReply signOn;
        std::string account;
        std::string expected;
    };
    // The failure text depends on how the sign-on ended. A refusal looks up a message by its
    // retcode, so -2 gives "refresh_err_-2", and a reply that is not a dictionary counts as code
    // 0. A connection failure passes on its own text.
    const Case cases[] = {
        { "refused with -2", FakeReply::json(R"({"retcode":-2})"), "ann", kit::localized("refresh_err_-2") },
        { "not a dictionary", FakeReply::json("[1]"), "ann", kit::localized("refresh_err_0") },
        { "no network", FakeReply::failure(kit::UrlErrorCode::TimedOut), "ann", "The request timed out." },
        { "no credentials", FakeReply::json(R"({"retcode":1})"), "", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake.clear();
        owner->lines.clear();
        // The renewal reads the shared device info, so the account has to be in place before the
        // first action expires. Setting it in each round also replaces the previous case's value.
        ShareData::sharedInstance().deviceInfo()->account = c.account;
        fake.respond("POST", kSignOn, c.signOn);
        // The wildcard makes both /a.php and /b.php expire, so two actions wait for the same
        // renewal.
        fake.respond("GET", "*", R"({"retcode":-1025})");
        (void)owner->queue.addTAction(THttpAsyncAction::create(api("/a.php"), "GET", "token=t1", 1, owner->self()));
        (void)owner->queue.addTAction(THttpAsyncAction::create(api("/b.php"), "GET", "token=t1", 2, owner->self()));
        kit::RunLoop::main().advance(200); // A time-out comes after the request's 180 seconds.
        EXPECT_EQ(owner->lines, std::vector<std::string>({ "failed 1 " + c.expected, "failed 2 " + c.expected }));
        // Without an account no sign-on is sent at all, yet both actions are still told that they
        // failed.
        EXPECT_EQ(fake.requestsTo(kSignOn).size(), c.account.empty() ? 0u : 1u);
        EXPECT_FALSE(RefreshTokenAsyncAction::isRefreshing());
    }
}

TEST_F(TokenRenewalTest, anOpenIdentityMemberSignsOnWithTheStoredDigest)
{
    // A reference to the shared record, so the changes below are what the renewal reads.
    auto& device = *ShareData::sharedInstance().deviceInfo();
    // With this login type the sign-on identifies the member by uid instead of name, sends the
    // stored password unchanged as md5pass without hashing it again, and adds logtype=openid at
    // the end.
    device.loginType = 1;
    device.password = "0123abcd";
    fake.respond("POST", kSignOn, R"({"retcode":1,"token":"t2"})");
    fake.respond("GET", "/a.php", R"({"retcode":-1025})");
    fake.respond("GET", "/a.php", R"({"retcode":1})");
    (void)owner->queue.addTAction(THttpAsyncAction::create(api("/a.php"), "GET", "token=t1", 1, owner->self()));
    run();
    EXPECT_EQ(fake.requestsTo(kSignOn).at(0).body,
        "uid=4242&md5pass=0123abcd&logmod=1&channel=1&ver=3.2&deviceid=DEV-1&reallogin=0&clientid=11&logtype=openid");
    EXPECT_EQ(owner->lines.size(), 1u);
}

TEST_F(TokenRenewalTest, stoppingTheRenewalInFlightFailsTheOtherWaitingActions)
{
    fake.respond("POST", kSignOn, FakeReply::json(R"({"retcode":1,"token":"t2"})").after(5));
    fake.respond("GET", "*", R"({"retcode":-1025})");
    auto other = Recorder::create();
    (void)owner->queue.addTAction(THttpAsyncAction::create(api("/a.php"), "GET", "token=t1", 1, owner->self()));
    run(); // The first expiry sends the renewal, owned by the first screen's action.
    (void)other->queue.addTAction(THttpAsyncAction::create(api("/b.php"), "GET", "token=t1", 2, other->self()));
    // The second action expires while the sign-on is open, so it waits instead of sending its own.
    run();
    // Stops the sign-on together with the action that owns it. No token can come any more, so the
    // other screen's action has to be failed now or it would wait forever; the stopped action
    // itself reports nothing.
    owner->queue.stopAllActions();
    EXPECT_FALSE(RefreshTokenAsyncAction::isRefreshing());
    EXPECT_TRUE(owner->lines.empty());
    EXPECT_EQ(other->lines, std::vector<std::string>({ "failed 2 " + kit::localized("connect_err") }));
    // Passes the moment when the sign-on would have been answered, to show that no late reply and
    // no second sign-on turn up.
    kit::RunLoop::main().advance(10);
    EXPECT_EQ(fake.requestsTo(kSignOn).size(), 1u);
    EXPECT_EQ(fake.pendingCount(), 0u);
}

TEST_F(TokenRenewalTest, stoppingARenewalThatNeverSentKeepsTheMarkOfTheOneInFlight)
{
    fake.respond("POST", kSignOn, FakeReply::json(R"({"retcode":1,"token":"t2"})").after(5));
    fake.respond("GET", "/a.php", R"({"retcode":-1025})");
    fake.respond("GET", "/a.php", R"({"retcode":1})");
    fake.respond("GET", "/b.php", R"({"retcode":-1025})");
    auto other = Recorder::create();
    (void)owner->queue.addTAction(THttpAsyncAction::create(api("/a.php"), "GET", "token=t1", 1, owner->self()));
    (void)other->queue.addTAction(THttpAsyncAction::create(api("/b.php"), "GET", "token=t1", 2, other->self()));
    // Both actions expire here. The one for /a.php was queued first and sends the sign-on, while
    // the one for /b.php only waits for it.
    run();
    other->queue.stopAllActions();
    // The mark belongs to the sign-on still in flight. Were it cleared by stopping a mere waiter,
    // the renewal would look finished while /a.php still depends on it.
    EXPECT_TRUE(RefreshTokenAsyncAction::isRefreshing());
    kit::RunLoop::main().advance(10);
    EXPECT_EQ(owner->lines, std::vector<std::string>({ R"(ok 1 {"retcode":1})" }));
    EXPECT_TRUE(other->lines.empty());
    EXPECT_EQ(fake.requestsTo(kSignOn).size(), 1u);
    EXPECT_EQ(fake.requestsTo("/b.php").size(), 1u); // The stopped action is not restarted.
}

} // namespace
} // namespace zelmora::testing
