/*
 * Tests greetings between members at two levels. The Greeting tests sign the demo account on and
 * send the requests by hand, checking return codes, stamps, the daily limit and refusals. The
 * GreetingRoad test points the client's own shared state at the same service and drives a screen
 * through its questions, so the request is written by the client's sender. Both levels can read
 * the service's database to see what was really kept. The signed-on uid and token are shared by
 * all requests, so they must be set up first and renewed when the token expires.
 */
#include "tests/tools/devservice/DevServiceFixture.h"

#include "tools/devservice/GreetingHandlers.h"

#include "Common/ShareData.h"
#include "Connect/ServiceHosts.h"
#include "Fate/FateScreens.h"
#include "Handoff/FateSender.h"
#include "Handoff/ScreenRegistry.h"
#include "Parent/ATViewController.h"

#include "kit/foundation/Clock.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/RunLoop.h"
#include "kit/testing/UiDriver.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/ModalAlertView.h"

#include <sqlite3.h>

#include <cstdlib>

namespace devservice::testing {

namespace {

constexpr int kFirstGeneratedMember = 10001; // The first generated member.

// A member list as features write it, recording what the greeting sender reported.
class GreetingScreen : public zelmora::ATViewController {
public:
    // The base class runs first, so by the time a test sees the report the screen's ordinary
    // handling is done.
    void sendFateSuccessed(zelmora::FateSender& sender, uint32_t uid, uint32_t catalog) override
    {
        ATViewController::sendFateSuccessed(sender, uid, catalog);
        reports.push_back("success");
    }
    void sendFateFailed(zelmora::FateSender& sender, uint32_t uid, uint32_t catalog, const std::string& error,
        int retcode) override
    {
        ATViewController::sendFateFailed(sender, uid, catalog, error, retcode);
        reports.push_back(error + " " + std::to_string(retcode));
    }
    std::vector<std::string> reports;
};

} // namespace

class Greeting : public DevServiceFixture {
protected:
    void SetUp() override
    {
        DevServiceFixture::SetUp();
        auto signedOn = signOn("demo@zelmora.local", "demo1234");
        m_uid = signedOn["uid"].get<long long>();
        m_token = signedOn["token"].get<std::string>();
        // The default recipient must be someone else, because greeting oneself is refused.
        ASSERT_NE(m_uid, kFirstGeneratedMember);
    }

    // Starts with neither ? nor &, so callers write the path and ? before it and add further
    // parameters after it.
    std::string member(int to = kFirstGeneratedMember) const
    {
        return "from=" + std::to_string(m_uid) + "&to=" + std::to_string(to) + "&token=" + m_token + "&clientid=11";
    }
    // Only asks about a greeting: the stamp test calls it first and still finds the full number of
    // stamps to spend.
    kit::Value stampCheck() { return get(HostRole::Api, "/msg/send.php?" + member() + "&lang=en&src=2&lang=en"); }
    kit::Value greet(const std::string& tail = "&withtype=1")
    {
        return get(HostRole::Api, "/msg/dosend.php?" + member() + tail + "&src=2&lang=en");
    }
    // The fallback of 99 keeps a reply without a return code from passing as 0 or 1.
    static int retcode(const kit::Value& reply) { return reply.value("retcode", 99); }

    // What the service kept, oldest first: text and whether it was paid.
    std::vector<std::pair<std::string, bool>> storedGreetings() const
    {
        // Reads the service's database file directly and read-only while the service is running.
        // If the file cannot be opened, the list is empty.
        sqlite3* database = nullptr;
        std::vector<std::pair<std::string, bool>> rows;
        if (sqlite3_open_v2((m_dataDirectory / "devservice.sqlite").c_str(), &database, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* statement = nullptr;
            sqlite3_prepare_v2(database, "SELECT text, paid FROM greetings ORDER BY rowid", -1, &statement, nullptr);
            // The statement stays null when the query cannot be prepared; the loop is then
            // skipped, and finalize accepts null.
            while (statement && sqlite3_step(statement) == SQLITE_ROW)
                rows.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), sqlite3_column_int(statement, 1) != 0);
            sqlite3_finalize(statement);
        }
        // Called after a failed open too, since SQLite may hand out a handle even then; closing
        // null does nothing.
        sqlite3_close(database);
        return rows;
    }

    long long m_uid = 0;
    std::string m_token;
};

// The demo account pays with its stamps until none is left; then the check stops asking.
TEST_F(Greeting, stampsPayGreetingsUntilNoneIsLeft)
{
    auto check = stampCheck();
    EXPECT_EQ(retcode(check), 1);
    EXPECT_NE(check.value("msg", "").find("5 stamps"), std::string::npos) << check;
    // With five stamps, the replies must count 4, 3, 2, 1, 0. The search text ends in "stamp" so
    // that it matches both singular and plural.
    for (int left = GreetingStore::STARTING_STAMPS - 1; left >= 0; --left) {
        auto sent = greet("&withtype=1&self_pay=1&fxbc=1");
        ASSERT_EQ(retcode(sent), 1) << sent;
        EXPECT_NE(sent.value("msg", "").find(std::to_string(left) + " stamp"), std::string::npos) << sent;
    }
    EXPECT_EQ(retcode(greet("&withtype=1&self_pay=1")), GreetingHandlers::NO_STAMP_OR_SERVICE);
    EXPECT_EQ(retcode(stampCheck()), 0);
}

TEST_F(Greeting, freeGreetingsAreLimitedToADay)
{
    for (int sent = 0; sent < GreetingHandlers::FREE_GREETINGS_PER_DAY; ++sent)
        ASSERT_EQ(retcode(greet()), 1);
    // The free greetings are used up, so the same request is refused, while the next line passes
    // by adding self_pay.
    EXPECT_EQ(retcode(greet()), GreetingHandlers::NO_STAMP_OR_SERVICE);
    EXPECT_EQ(retcode(greet("&withtype=1&self_pay=1")), 1) << "a stamp still pays";
    *m_now += 24 * 60 * 60;
    m_token = signOn("demo@zelmora.local", "demo1234")["token"].get<std::string>(); // The day outlived the token.
    EXPECT_EQ(retcode(greet()), 1);
}

TEST_F(Greeting, refusals)
{
    struct Case {
        const char* name;
        std::string pathAndQuery;
        int expected;
    };
    // member() always writes the signed-on uid as sender, so the case with a foreign sender needs
    // its own tail with the same token.
    const std::string other = "&token=" + m_token + "&clientid=11&withtype=1&src=2&lang=en";
    const Case cases[] = {
        { "empty own text",
            "/msg/dosend.php?" + member() + "&subject=sent_from_iphone&content=", GreetingHandlers::BAD_TEXT },
        { "own text too long", "/msg/dosend.php?" + member() + "&content=" + std::string(1025, 'a'),
            GreetingHandlers::BAD_TEXT },
        { "unknown member", "/msg/dosend.php?" + member(999999) + "&withtype=1", GreetingHandlers::NO_SUCH_MEMBER },
        { "greeting oneself", "/msg/send.php?" + member(int(m_uid)), GreetingHandlers::NO_SUCH_MEMBER },
        { "another sender", "/msg/dosend.php?from=" + std::to_string(kFirstGeneratedMember) + "&to=10002" + other,
            GreetingHandlers::NO_SUCH_MEMBER },
        { "no token", "/msg/send.php?from=" + std::to_string(m_uid) + "&to=10001&clientid=11", -1025 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(retcode(get(HostRole::Api, c.pathAndQuery)), c.expected);
    }
    // The folder is new for each test, so an empty table shows that none of the refused requests
    // left a greeting behind.
    EXPECT_TRUE(storedGreetings().empty());
}

// The client's greeting sender against the stand-in over the real network.
class GreetingRoad : public Greeting {
protected:
    // The base goes first because the host address, token and uid it obtains are copied into the
    // client's shared state here. Only the API host is replaced; the other hosts keep their
    // defaults.
    void SetUp() override
    {
        Greeting::SetUp();
        kit::Clock::installSystemClock();
        setenv("no_proxy", "127.0.0.1", 1); // Loopback traffic must never go through a proxy of the machine.
        zelmora::ServiceHosts hosts;
        hosts.apiHost = m_service->urls().api;
        zelmora::ServiceHosts::setShared(hosts);
        auto& share = zelmora::ShareData::sharedInstance();
        share.deviceInfo()->token = m_token;
        share.deviceInfo()->appLang = "en";
        auto member = std::make_shared<zelmora::UserInfo>();
        member->uid = uint32_t(m_uid);
        share.setCurUserInfo(member);
        share.loadCurrentUserConfig();
        zelmora::registerFateScreens(zelmora::ScreenRegistry::shared());
        screen->view();
    }
    // The factory, registry, share data and hosts are process-wide, so they are reset here to keep
    // later tests from seeing this member or a stopped service's address. The service itself stops
    // last, in the base.
    void TearDown() override
    {
        zelmora::FateSender::setFactory({});
        zelmora::ScreenRegistry::resetShared();
        zelmora::ShareData::resetSharedInstance();
        zelmora::ServiceHosts::setShared(zelmora::ServiceHosts());
        Greeting::TearDown();
    }

    bool runUntil(const std::function<bool()>& done) { return kit::RunLoop::main().runUntil(done, 20); }
    void answerQuestion(const char* buttonKey)
    {
        // The question does not appear at once, so the main loop runs until an alert is visible
        // before a button is pressed.
        ASSERT_TRUE(runUntil([] { return kit::ui::ModalAlertView::visibleAlert() != nullptr; }));
        ASSERT_FALSE(driver.pressAlertButton(kit::localized(buttonKey)).isError()) << driver.printTree();
    }
    // Reports add up over the whole test, so the count is the total so far: the second greeting
    // waits for 2, as waiting for 1 would be met by the first greeting's report.
    void expectReport(size_t count, const std::string& last)
    {
        ASSERT_TRUE(runUntil([&] { return screen->reports.size() >= count; }));
        EXPECT_EQ(screen->reports.back(), last);
    }

    // Members are built in this order and destroyed in reverse, so the platform reset comes before
    // the driver and the screen and outlives both.
    kit::testing::UiPlatformReset platform;
    kit::testing::UiDriver driver;
    std::shared_ptr<GreetingScreen> screen = std::make_shared<GreetingScreen>();
};

// After the stamp question, the demo account greets with a stamp, then with its own text for free;
// the service keeps what the member chose and typed.
TEST_F(GreetingRoad, aStampGreetingThenAnOwnTextForFree)
{
    screen->beginSendFate(uint32_t(kFirstGeneratedMember), 0, std::string("ProfileFate"), false, {}, 6);
    answerQuestion("use_stamp_send");
    expectReport(1, "success");

    auto& share = zelmora::ShareData::sharedInstance();
    // Turns the system text off, so that the next greeting carries the member's own text.
    share.setSystemSetting(false);
    // The text holds characters that have a meaning in a query. Unescaped, it would end at the
    // first &, its + would turn into a space, and its tail would read as a request to pay with a
    // stamp.
    share.setMatchSettingContent("Hi & welcome +1 &self_pay=1");
    screen->beginSendFate(uint32_t(kFirstGeneratedMember), 0, std::nullopt, false, {}, 6);
    answerQuestion("free_send");
    expectReport(2, "success");

    EXPECT_TRUE(share.isFateUsers(kFirstGeneratedMember));
    // The first row is the system text paid with a stamp. The second keeps the typed text whole
    // and is unpaid, so the self_pay inside it was taken as text.
    EXPECT_EQ(storedGreetings(), (std::vector<std::pair<std::string, bool>> {
                                     { GreetingHandlers::SYSTEM_TEXT, true }, { "Hi & welcome +1 &self_pay=1", false } }));
}

} // namespace devservice::testing
