/*
 * Checks how a reachability watcher turns statuses into notifications, how a routing table or a
 * loopback address gives a status, and how the background prober hands its answers to the main run
 * loop. The fixture switches system probing off, so a test can set each status by hand; the prober
 * tests switch it on before they start a watcher. There, a replaced status question lets the test
 * hold the prober inside a lookup or count how often it asks. The prober's statuses take effect
 * only as the loop turns, so those tests run the loop before they read the watcher.
 */
#include "kit/foundation/Clock.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/RunLoop.h"
#include "kit/net/Reachability.h"
#include "kit/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

using kit::NetworkStatus;
using kit::Reachability;

namespace {

struct ReachabilityTest : ::testing::Test {
    // The member below is built before this body runs and destroyed after the destructor's body,
    // so probing is switched both times while the platform reset is in place.
    ReachabilityTest() { Reachability::setSystemProbing(false); }
    ~ReachabilityTest() override { Reachability::setSystemProbing(true); }

    kit::testing::PlatformReset platform;
};

} // namespace

TEST_F(ReachabilityTest, changesPostTheEventWithTheWatcherWhileTheNotifierRuns)
{
    auto watcher = Reachability::reachabilityWithHostName("www.service.test");
    std::vector<NetworkStatus> seen;
    auto token = kit::NotificationCenter::defaultCenter().addObserver(Reachability::kReachabilityChangedNotification,
        [&](const kit::Notification& note) {
            auto sender = std::dynamic_pointer_cast<Reachability>(note.object);
            // A failed assertion returns from this lambda only. That is enough to keep a null
            // sender from being dereferenced on the next line; the test itself goes on with a
            // shorter list.
            ASSERT_EQ(sender, watcher);
            seen.push_back(sender->currentReachabilityStatus());
        });

    watcher->setStatus(NetworkStatus::ReachableViaWiFi); // Not notifying yet.
    ASSERT_TRUE(watcher->startNotifier());
    watcher->setStatus(NetworkStatus::ReachableViaWWAN);
    watcher->setStatus(NetworkStatus::ReachableViaWWAN); // No change, no event.
    watcher->setStatus(NetworkStatus::NotReachable);
    watcher->stopNotifier();
    watcher->setStatus(NetworkStatus::ReachableViaWiFi);

    // Of the five statuses set, the first came before the start, the third repeated the second and
    // the last came after the stop, which leaves two events. The last one is still stored: the
    // notifier decides who is told, not what the watcher knows.
    EXPECT_EQ(seen, (std::vector<NetworkStatus> { NetworkStatus::ReachableViaWWAN, NetworkStatus::NotReachable }));
    EXPECT_EQ(watcher->currentReachabilityStatus(), NetworkStatus::ReachableViaWiFi);
}

TEST_F(ReachabilityTest, theDefaultRouteDecidesTheLink)
{
    const std::string header = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
    struct Case {
        const char* rows;
        std::optional<std::string> interface;
    };
    // A default route has both destination and mask zero, so the first case passes over its first
    // row and takes the second. A zero gateway does not rule a route out, as wwan0 shows.
    const Case cases[] = {
        { "wlan0\t0000A8C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n"
          "wlan0\t00000000\t0100A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n",
            "wlan0" },
        { "wwan0\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n", "wwan0" },
        { "eth0\t00000000\t0100A8C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n", std::nullopt }, // Not up.
        { "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n", std::nullopt },
        { "", std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        // The header goes before each case, so the empty one is a table of headings without a
        // route.
        EXPECT_EQ(Reachability::defaultRouteInterface(header + c.rows), c.interface);
    }
    EXPECT_EQ(Reachability::systemStatus("127.0.0.1"), NetworkStatus::ReachableViaWiFi); // Loopback needs no route.
}

TEST_F(ReachabilityTest, theSystemProbeReportsOnTheRunLoop)
{
    Reachability::setSystemProbing(true);
    kit::Clock::installSystemClock();
    auto watcher = Reachability::reachabilityWithHostName("127.0.0.1");
    int events = 0;
    auto token = kit::NotificationCenter::defaultCenter().addObserver(Reachability::kReachabilityChangedNotification,
        [&](const kit::Notification&) { ++events; });
    ASSERT_TRUE(watcher->startNotifier());
    // The first answer differs from the initial NotReachable and so counts as a change. Loopback
    // gives that answer whatever network the machine has.
    EXPECT_TRUE(kit::RunLoop::main().runUntil([&] { return events == 1; }, 5));
    EXPECT_EQ(watcher->currentReachabilityStatus(), NetworkStatus::ReachableViaWiFi);
    watcher.reset(); // Stops the prober.
}

// The program stops its watcher as it ends: a stop that waited for the name lookup under way kept
// the program alive for as long as the resolver's time-outs.
TEST_F(ReachabilityTest, aStopDoesNotWaitForALookupUnderWay)
{
    Reachability::setSystemProbing(true);
    std::promise<void> asked;
    std::promise<void> answer;
    // The first promise tells the test that the prober is inside the question, the second keeps it
    // there. A second question would throw, since a promise takes its value once.
    Reachability::setSystemStatusQuestion([&asked, lookup = answer.get_future().share()](const std::string&) {
        asked.set_value();
        lookup.wait();
        return NetworkStatus::ReachableViaWiFi;
    });
    auto watcher = Reachability::reachabilityWithHostName("service.example");
    ASSERT_TRUE(watcher->startNotifier());
    asked.get_future().wait();
    // The stop runs on a thread of its own, so one that blocks shows up as a time-out instead of
    // hanging the test.
    auto stopped = std::async(std::launch::async, [&watcher] { watcher->stopNotifier(); });
    EXPECT_EQ(stopped.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "waited for the lookup";
    // This must be reached even when the expectation above fails: the future of std::async waits
    // in its destructor, and a stop stuck on the lookup would never let it end.
    answer.set_value();
    stopped.wait();
    Reachability::setSystemStatusQuestion(nullptr);
    kit::RunLoop::main().runUntilIdle();
    EXPECT_EQ(watcher->currentReachabilityStatus(), NetworkStatus::NotReachable) << "a stopped prober reports nothing";
}

// A watcher on every tab must leave a quiet loop asleep: the prober hands the loop a status only
// when it differs from the one shown, once however many times it is asked before the loop turns.
TEST_F(ReachabilityTest, theProberWakesTheLoopOnlyForAChange)
{
    Reachability::setSystemProbing(true);
    std::atomic<NetworkStatus> system { NetworkStatus::ReachableViaWiFi };
    std::atomic<int> asked { 0 };
    Reachability::setSystemStatusQuestion([&](const std::string&) {
        ++asked;
        return system.load();
    });
    auto& loop = kit::RunLoop::main();
    // Each answer is posted (or not) before the next question: the questions counted bound the posts.
    auto askedSoManyMore = [&](int more) {
        // With 12 questions asked so far and 5 more wanted, this waits for the 17th. Questions 13
        // to 16 have then been answered in full, all after the caller's last change to the status.
        int until = asked + more;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (asked < until && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return asked >= until;
    };
    auto watcher = Reachability::reachabilityWithHostName("service.example");
    watcher->setProbeInterval(std::chrono::milliseconds(1));
    int events = 0;
    auto token = kit::NotificationCenter::defaultCenter().addObserver(Reachability::kReachabilityChangedNotification,
        [&](const kit::Notification&) { ++events; });
    ASSERT_TRUE(watcher->startNotifier());
    ASSERT_TRUE(loop.runUntil([&] { return events == 1; }, 10));

    // The loop does not turn during this wait, so anything the prober posts stays pending and can
    // be counted.
    ASSERT_TRUE(askedSoManyMore(5));
    EXPECT_EQ(loop.pendingCount(), 0u) << "an unchanged status was posted";

    system = NetworkStatus::ReachableViaWWAN;
    ASSERT_TRUE(askedSoManyMore(5));
    EXPECT_EQ(loop.pendingCount(), 1u) << "a change is posted once";
    loop.runUntilIdle();
    EXPECT_EQ(events, 2);
    EXPECT_EQ(watcher->currentReachabilityStatus(), NetworkStatus::ReachableViaWWAN);
    watcher->stopNotifier();
    Reachability::setSystemStatusQuestion(nullptr);
}
