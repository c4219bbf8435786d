/*
 * Checks a manager that runs at most one timer at a time and calls a member function on a target
 * object. Time is moved by hand with the run loop's advance, so the tests need no waiting and the
 * due times are exact. The target records its calls, and the tests compare that record after each
 * step.
 */
#include "Modal/TimerManager.h"

#include "kit/foundation/RunLoop.h"
#include "kit/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelmora {
namespace {

struct Target {
    std::vector<std::string> calls;
    void tick() { calls.push_back("tick"); }
    void page(const kit::Value& info) { calls.push_back("page " + info.get<std::string>()); }
};

// Members are built in the order they are declared, so the platform is reset before the loop and
// the manager are obtained; it is also destroyed last, after the manager.
class TimerManagerTest : public ::testing::Test {
protected:
    kit::testing::PlatformReset platform;
    kit::RunLoop& loop = kit::RunLoop::main();
    std::shared_ptr<Target> target = std::make_shared<Target>();
    std::shared_ptr<TimerManager> manager = TimerManager::create();
};

TEST_F(TimerManagerTest, startingAgainCancelsTheRunningTimerFirst)
{
    manager->startTimerWithTimeInterval(1.0, target, &Target::tick, true);
    loop.advance(1.0);
    manager->startTimerWithTimeInterval(5.0, target, &Target::page, kit::Value("two"), false);
    // The second timer starts at 1.0 and is due at 6.0. This stops at 5.9, where a first timer
    // still running would have added more ticks; the next step reaches 6.1.
    loop.advance(4.9);
    EXPECT_EQ(target->calls, std::vector<std::string>({ "tick" }));
    loop.advance(0.2);
    loop.advance(10);
    EXPECT_EQ(target->calls, std::vector<std::string>({ "tick", "page two" }));
}

TEST_F(TimerManagerTest, fireCallsAtOnceAndKeepsTheRepeatingSchedule)
{
    // The last argument asks for a call at once. It comes on top of the schedule: one call now,
    // then one each at 2.0 and 4.0.
    manager->startTimerWithTimeInterval(2.0, target, &Target::page, kit::Value("x"), true, true);
    EXPECT_EQ(target->calls.size(), 1u);
    loop.advance(2.0);
    loop.advance(2.0);
    EXPECT_EQ(target->calls.size(), 3u);
}

TEST_F(TimerManagerTest, nothingIsCalledAfterStopWithoutAnOperationOrAfterTheTargetIsGone)
{
    manager->stopTimer(); // Stopping a stopped manager does nothing.
    manager->startTimerWithTimeInterval(1.0, target, &Target::tick, true);
    loop.advance(1.0);
    manager->stopTimer();
    loop.advance(5.0);
    EXPECT_EQ(target->calls.size(), 1u);

    // The cast gives the null operation a member function type, which a bare nullptr lacks.
    manager->startTimerWithTimeInterval(1.0, target, static_cast<void (Target::*)()>(nullptr), true);
    loop.advance(3.0);
    EXPECT_EQ(target->calls.size(), 1u);

    bool called = false;
    struct Gone {
        bool* called;
        void tick() { *called = true; }
    };
    // The flag lives outside the object, so it can still be read once the object is gone.
    auto gone = std::make_shared<Gone>(Gone { &called });
    manager->startTimerWithTimeInterval(1.0, gone, &Gone::tick, true);
    // This drops the test's only reference. If the manager owned its target, the timer would go on
    // calling it.
    gone.reset();
    loop.advance(3.0);
    EXPECT_FALSE(called);
}

TEST_F(TimerManagerTest, releasingTheManagerStopsItsRepeatingTimer)
{
    manager->startTimerWithTimeInterval(1.0, target, &Target::tick, true);
    manager.reset();
    loop.advance(5.0);
    EXPECT_TRUE(target->calls.empty());
    EXPECT_EQ(loop.pendingCount(), 0u);
}

TEST_F(TimerManagerTest, anOperationMayRestartItsOwnTimer)
{
    struct Pager {
        std::shared_ptr<TimerManager> manager;
        // Weak, because a shared pointer to itself would keep the pager alive forever.
        std::weak_ptr<Pager> self;
        int pages = 0;
        void next()
        {
            ++pages;
            manager->startTimerWithTimeInterval(3.0, self.lock(), &Pager::next, false);
        }
    };
    auto pager = std::make_shared<Pager>();
    pager->manager = manager;
    pager->self = pager;
    manager->startTimerWithTimeInterval(3.0, pager, &Pager::next, false);
    // Each call starts the next timer from inside the running one, so the calls fall at 3, 6 and 9
    // within this single advance. The third leaves a timer due at 12, which is stopped below.
    loop.advance(9.0);
    EXPECT_EQ(pager->pages, 3);
    manager->stopTimer();
}

} // namespace
} // namespace zelmora
