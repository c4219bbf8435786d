/*
 * Checks how the list of today's matches is cached: one request a day for a member, then reading
 * from a file. A single test walks through the states in order, and the request count is carried
 * from step to step: 1 after the first load, still 1 on the same day, 2 on another day, 3 for
 * another member.
 */
#include "tests/Fate/FateTestSupport.h"

#include "Modal/UserInfo.h"
#include "Search/TodayFastMatchViewController.h"

#include "kit/foundation/TimeZone.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableView.h"

#include <chrono>
#include <filesystem>

namespace zelmora::testing {

class TodayFastMatchViewControllerTest : public FateTest {
protected:
    static constexpr const char* kPath = "/match/match_today.php";

    // The fake clock takes the real time in whole seconds and the zone becomes UTC, so that the
    // day read from a file written now matches the day the screen sees.
    TodayFastMatchViewControllerTest()
    {
        // The cache's day comes from the file system's clock.
        platform.clock->setWall(
            double(std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                       .count()));
        EXPECT_TRUE(kit::TimeZone::setProcessZone("UTC"));
    }
    // The zone is set for the whole process, so it has to be put back or later tests would run in
    // UTC.
    ~TodayFastMatchViewControllerTest() override { kit::TimeZone::resetProcessZone(); }

    // Builds a new controller at each call, so entries seen after a second open() cannot be left
    // over from the first object.
    std::shared_ptr<TodayFastMatchViewController> open()
    {
        auto list = TodayFastMatchViewController::create();
        auto navigation = kit::ui::NavigationController::create(list);
        appDelegate->m_window->setRootViewController(navigation);
        run();
        return list;
    }
    static std::vector<uint32_t> uids(TodayFastMatchViewController& list)
    {
        std::vector<uint32_t> ids;
        for (const auto& member : list.entries())
            ids.push_back(member->uid);
        return ids;
    }
};

TEST_F(TodayFastMatchViewControllerTest, theListIsAskedOnceADayPerMember)
{
    // The keys 31 and 12 are out of order both as numbers and as text, so a reader that sorts them
    // would fail the order check below. Bea has no "6" and no "112", which shows the defaults for
    // age and height.
    fake.respond("GET", kPath,
        R"({"retcode":1,"userinfo":{"31":{"3":"Ann","6":24,"112":160},"12":{"3":"Bea","221":"http://p.test/12.png"}}})");
    auto first = open();
    auto asked = fake.requestsTo(kPath);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].query.value_or(""), "uid=4242&token=t1&num=40");
    ASSERT_EQ(uids(*first), (std::vector<uint32_t> { 31, 12 })) << "in the reply's key order";
    EXPECT_EQ(first->entries()[0]->age, 24u);
    EXPECT_EQ(first->entries()[1]->age, 18u) << "a missing age reads 18";
    EXPECT_EQ(first->entries()[1]->height, 0u);
    EXPECT_EQ(first->tableView()->numberOfRowsInSection(0), 2) << "no load-more row";
    EXPECT_TRUE(std::filesystem::exists(TodayFastMatchViewController::cacheFile()));

    auto again = open();
    EXPECT_EQ(fake.requestsTo(kPath).size(), 1u) << "the same day reads the cache";
    EXPECT_EQ(uids(*again), (std::vector<uint32_t> { 31, 12 }));

    // Moving the file's time back 48 hours puts it on an earlier day at whatever hour the test
    // runs.
    std::filesystem::last_write_time(TodayFastMatchViewController::cacheFile(),
        std::filesystem::last_write_time(TodayFastMatchViewController::cacheFile()) - std::chrono::hours(48));
    open();
    EXPECT_EQ(fake.requestsTo(kPath).size(), 2u) << "another day asks again";

    // cacheFile() depends on who is signed in: the first member's file was in place a moment ago,
    // yet after this line a request goes out and no file is found.
    signInOverlayMember(member, 5151);
    fake.respond("GET", kPath, R"({"retcode":0})");
    auto other = open();
    EXPECT_EQ(fake.requestsTo(kPath).size(), 3u) << "each member has a cache of their own";
    EXPECT_TRUE(other->entries().empty());
    EXPECT_FALSE(std::filesystem::exists(TodayFastMatchViewController::cacheFile())) << "a refusal is not kept";
}

} // namespace zelmora::testing
