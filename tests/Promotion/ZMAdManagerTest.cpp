/*
 * Tests the manager that pulls the ads of one screen position, keeps them in a list and tells its
 * delegate when they come or go. A pull arms the next one 600 seconds later until stopRequest() is
 * called, and a newer pull replaces one still running. Replies change the list only when their
 * retcode reports success; failures leave the list and the delegate alone. Clicks travel in
 * separate requests whose replies are ignored. Time comes from the scripted clock, so each test's
 * steps add up along one timeline.
 */
#include "tests/Promotion/AdTestSupport.h"

#include "Modal/TimerManager.h"
#include "Promotion/ZMAd.h"
#include "Promotion/ZMAdManager.h"

namespace zelmora::testing {

namespace {

constexpr const char* kPull = "/mkt/appyxwz";
constexpr const char* kClick = "/mkt/adviewclk";
// A successful reply needs both retcode 1 and status "show" to fill the list.
constexpr const char* kTwoAds = R"({"retcode":1,"status":"show","adlist":[
    {"ad_id":7,"content":"First","target":"action=iPhone_301&file=pay"},
    {"ad_id":8,"content":"Second","target":"action=iPhone_604&file=12"}]})";

// One list for both calls, since an old set must be reported closed before the new one is
// received.
class EventLog : public ZMAdManagerDelegate {
public:
    void adDidReceived() override { events.push_back("received"); }
    void adDidClosed() override { events.push_back("closed"); }
    std::vector<std::string> events;
};

} // namespace

class ZMAdManagerTest : public AdTest {
protected:
    ZMAdManagerTest() { manager->setDelegate(log); }

    // A pull answered with `reply`; the events it caused.
    std::vector<std::string> pullWith(const char* reply)
    {
        // Clears the log but not the manager, so the events returned belong to this pull while the
        // ads of earlier ones are still held.
        log->events.clear();
        fake.respond("GET", kPull, reply);
        manager->startRequest();
        run();
        return log->events;
    }

    std::shared_ptr<EventLog> log = std::make_shared<EventLog>();
    // Position 3 appears in the requests as location=iPhone_3.
    std::shared_ptr<ZMAdManager> manager = ZMAdManager::initWithAdPos(3);
};

TEST_F(ZMAdManagerTest, pullsThePositionAndPullsAgainAfterTenMinutes)
{
    pullWith(kTwoAds);
    ASSERT_EQ(fake.requestsTo(kPull).size(), 1u);
    EXPECT_EQ(fake.lastRequest().query, "funType=2&location=iPhone_3&clientVer=4.2&clientID=11&channelID=1&uid=4242"
                                        "&product=1&token=t1&platform=0&screenWidth=320&screenHeight=568");
    EXPECT_TRUE(fake.lastRequest().url.starts_with(ServiceHosts::shared().webHost));
    ASSERT_EQ(manager->adInfoList().size(), 2u);
    EXPECT_EQ(manager->adInfoList()[1]->content, "Second");

    // Stops one second short of the 600, so the check below fails if the next pull comes early.
    advance(599);
    EXPECT_EQ(fake.requestsTo(kPull).size(), 1u);
    advance(1);
    EXPECT_EQ(fake.requestsTo(kPull).size(), 2u);
    advance(600);
    EXPECT_EQ(fake.requestsTo(kPull).size(), 3u) << "each pull arms the next";

    manager->stopRequest();
    // Two full intervals without a request show that the armed pull was cancelled and not just
    // delayed.
    advance(1200);
    EXPECT_EQ(fake.requestsTo(kPull).size(), 3u);
    EXPECT_EQ(manager->adInfoList().size(), 2u) << "stopping keeps the ads";
}

TEST_F(ZMAdManagerTest, aSecondPullStopsTheFirstAndRestartsTheWait)
{
    // The reply takes 5 seconds, which leaves the first pull open when the second one starts at
    // second 1.
    fake.respond("GET", kPull, kit::testing::FakeReply::json(kTwoAds).after(5));
    manager->startRequest();
    advance(1);
    manager->startRequest();
    EXPECT_EQ(fake.pendingCount(), 1u) << "only the latest pull runs";
    // Now at second 11: the second pull was answered at second 6, and one "received" shows that
    // the first never reported.
    advance(10);
    EXPECT_EQ(log->events, (std::vector<std::string> { "received" }));
    // Second 600, when the first pull's wait would have ended. The third request comes at second
    // 601, which is 1 + 600.
    advance(589);
    EXPECT_EQ(fake.requestsTo(kPull).size(), 2u) << "600 s count from the latest pull";
    advance(1);
    EXPECT_EQ(fake.requestsTo(kPull).size(), 3u);
}

TEST_F(ZMAdManagerTest, repliesTellTheDelegateWhatChanged)
{
    struct Step {
        const char* reply;
        std::vector<std::string> events;
        size_t ads;
    };
    // The order matters, as each reply meets the list the one before left. With two ads held,
    // "hide" gives "closed" twice: once for the old list and once because nothing is to be shown.
    // With the list already empty, a reply without usable ads gives it once. An adlist that is no
    // array counts as none, and "junk" is skipped while its neighbour is kept.
    const Step steps[] = {
        { kTwoAds, { "received" }, 2 },
        { R"({"retcode":0,"status":"show","adlist":[]})", {}, 2 }, // A failed reply changes nothing.
        { R"({"status":"show"})", {}, 2 },                          // Nor does one without retcode.
        { kTwoAds, { "closed", "received" }, 2 },
        { R"({"retcode":1,"status":"hide","adlist":[{"ad_id":1}]})", { "closed", "closed" }, 0 },
        { R"({"retcode":1,"status":"show"})", { "closed" }, 0 },
        { R"({"retcode":1,"status":"show","adlist":{"ad_id":1}})", { "closed" }, 0 },
        { R"({"retcode":1,"status":"show","adlist":[{"ad_id":1},"junk"]})", { "received" }, 1 },
    };
    int index = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(index++);
        EXPECT_EQ(pullWith(step.reply), step.events);
        EXPECT_EQ(manager->adInfoList().size(), step.ads);
    }
}

TEST_F(ZMAdManagerTest, aFailedPullChangesNothing)
{
    pullWith(kTwoAds);
    // Removes the "received" of the first pull, so that an empty log speaks for the failed one.
    log->events.clear();
    fake.respond("GET", kPull, kit::testing::FakeReply::failure(kit::UrlErrorCode::NotConnectedToInternet));
    manager->startRequest();
    run();
    EXPECT_TRUE(log->events.empty());
    EXPECT_EQ(manager->adInfoList().size(), 2u);
}

TEST_F(ZMAdManagerTest, nothingIsPulledForVisitorsOrTheAdFreeEdition)
{
    // Gives the manager a list to keep. The pull it armed is then stopped and the record emptied,
    // so that any later request must come from the calls below.
    pullWith(kTwoAds);
    manager->stopRequest();
    fake.clear();
    // A manager that has never pulled, beside one that has: neither may send anything.
    auto fresh = ZMAdManager::initWithAdPos(0);
    signOut();
    manager->startRequest();
    fresh->startRequest();
    // Signed in again, so the client id is now the only thing that holds the pull back.
    ShareData::sharedInstance().curUserInfo()->uid = kMe;
    ShareData::sharedInstance().deviceInfo()->clientID = 25;
    EXPECT_FALSE(ZMAdManager::isSupportAd());
    manager->startRequest();
    fresh->startRequest();
    // Longer than one 600-second wait, so a pull armed by a refused call would show.
    advance(1200);
    EXPECT_EQ(fake.requestCount(), 0u) << "nothing sent, no re-pull armed";
    EXPECT_EQ(manager->adInfoList().size(), 2u) << "the list is left as it was";
}

TEST_F(ZMAdManagerTest, clicksAreReportedOncePerAdWhileTheirReportRuns)
{
    // The loop does not run between these calls, so the first report is still open when the second
    // comes.
    manager->didClickedAd(7);
    manager->didClickedAd(7); // Still running: the queue holds one request per number.
    manager->didClickedAd(8);
    auto clicks = fake.requestsTo(kClick);
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_EQ(clicks[0].query, "location=iPhone_3&uid=4242&product=1&token=t1&ad_id=7");
    EXPECT_EQ(clicks[1].query, "location=iPhone_3&uid=4242&product=1&token=t1&ad_id=8");

    // Has the shape of a successful pull, which would fill the list and raise "received" if clicks
    // were read the same way.
    fake.respond("GET", kClick, R"({"retcode":1,"status":"show","adlist":[{"ad_id":1}]})");
    manager->didClickedAd(9);
    run();
    EXPECT_TRUE(log->events.empty()) << "a click's reply is not read as a list";

    // This is 4294966297: adding 999 or more leaves the 32-bit range and starts again from 0. Such
    // an id is dropped, so the count stays at three.
    manager->didClickedAd(UINT32_MAX - 998); // Its number would wrap onto the pull's.
    EXPECT_EQ(fake.requestsTo(kClick).size(), 3u);
    signOut();
    // Without a signed-in member a click is not reported either.
    manager->didClickedAd(10);
    EXPECT_EQ(fake.requestsTo(kClick).size(), 3u);
}

} // namespace zelmora::testing
