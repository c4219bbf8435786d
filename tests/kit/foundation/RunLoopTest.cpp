#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Timer.h"
#include "kit/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <functional>
#include <thread>
#include <utility>

#include <unistd.h>

using kit::RunLoop;
using kit::Timer;

namespace {

struct RunLoopTest : ::testing::Test {
    kit::testing::PlatformReset platform;
    RunLoop& loop = RunLoop::main();
    std::vector<std::string> fired;
};

} // namespace

TEST_F(RunLoopTest, delayedCallsAndTimersFireInTimeOrderWithoutSleeping)
{
    loop.postAfter(3, [&] { fired.push_back("call@3"); });
    auto once = Timer::scheduled(2, false, [&] { fired.push_back("once@2"); });
    auto every = Timer::scheduled(1.5, true, [&] { fired.push_back("every"); });
    loop.post([&] { fired.push_back("now"); });

    loop.runUntilIdle();
    EXPECT_EQ(fired, std::vector<std::string> { "now" });

    loop.advance(3.1); // At 3 s the call goes first: it was scheduled before the timer's second fire.
    EXPECT_EQ(fired, (std::vector<std::string> { "now", "every", "once@2", "call@3", "every" }));
    EXPECT_FALSE(once->isActive());
    EXPECT_TRUE(every->isActive());
}

TEST_F(RunLoopTest, cancelledAndStoppedWorkNeverRuns)
{
    auto id = loop.postAfter(1, [&] { fired.push_back("cancelled"); });
    auto timer = Timer::scheduled(1, true, [&] { fired.push_back("timer"); });
    auto dropped = Timer::scheduled(1, true, [&] { fired.push_back("dropped"); });
    loop.cancel(id);
    timer->stop();
    dropped.reset();
    loop.advance(5);
    EXPECT_TRUE(fired.empty());
}

// A moved task keeps its id and takes the place a new post at its new time would take.
TEST_F(RunLoopTest, aRescheduledTaskRunsOnceAtItsNewTimeUnderItsOwnId)
{
    auto moved = loop.postAfter(1, [&] { fired.push_back("moved"); });
    loop.postAfter(2, [&] { fired.push_back("b@2"); });
    EXPECT_TRUE(loop.reschedule(moved, 2)); // Behind b, posted earlier for the same time.
    loop.postAfter(2, [&] { fired.push_back("c@2"); });
    loop.advance(1.5);
    EXPECT_TRUE(fired.empty());
    loop.advance(1);
    EXPECT_EQ(fired, (std::vector<std::string> { "b@2", "moved", "c@2" }));
    EXPECT_FALSE(loop.reschedule(moved, 1)) << "it ran";

    auto cancelled = loop.postAfter(1, [&] { fired.push_back("cancelled"); });
    ASSERT_TRUE(loop.reschedule(cancelled, 5));
    loop.cancel(cancelled);
    EXPECT_FALSE(loop.reschedule(cancelled, 0));
    auto earlier = loop.postAfter(5, [&] { fired.push_back("earlier"); });
    ASSERT_TRUE(loop.reschedule(earlier, 0));
    loop.runUntilIdle();
    loop.advance(10);
    EXPECT_EQ(fired, (std::vector<std::string> { "b@2", "moved", "c@2", "earlier" }));
    EXPECT_EQ(loop.pendingCount(), 0u);
}

TEST_F(RunLoopTest, restartMovesTheDeadline)
{
    auto timer = Timer::createSingleShot(2, [&] { fired.push_back("fired"); });
    timer->start();
    loop.advance(1.5);
    timer->restart();
    loop.advance(1.5);
    EXPECT_TRUE(fired.empty());
    loop.advance(0.5);
    EXPECT_EQ(fired.size(), 1u);
}

TEST_F(RunLoopTest, repeatingTimerSkipsMissedFiresAndKeepsItsRhythm)
{
    int count = 0;
    auto timer = Timer::scheduled(1, true, [&] { ++count; });
    platform.clock->advance(3.5); // The loop was busy: one late fire, not three.
    loop.runUntilIdle();
    EXPECT_EQ(count, 1);
    loop.advance(0.4);
    EXPECT_EQ(count, 1);
    loop.advance(0.1);
    EXPECT_EQ(count, 2);
}

TEST_F(RunLoopTest, timerCanStopItselfAndFireRunsItNow)
{
    std::shared_ptr<Timer> timer;
    int count = 0;
    timer = Timer::scheduled(1, true, [&] {
        if (++count == 2)
            timer->stop();
    });
    loop.advance(10);
    EXPECT_EQ(count, 2);

    auto once = Timer::scheduled(5, false, [&] { ++count; });
    once->fire();
    EXPECT_EQ(count, 3);
    EXPECT_FALSE(once->isActive());
    loop.advance(10);
    EXPECT_EQ(count, 3);
}

TEST_F(RunLoopTest, postFromAnotherThreadWakesASleepingRealLoop)
{
    kit::Clock::installSystemClock();
    std::atomic<bool> ran { false };
    std::thread worker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        loop.post([&] {
            ran = true;
            loop.stop();
        });
    });
    loop.postAfter(30, [] { ADD_FAILURE() << "the loop slept through the post"; });
    auto started = std::chrono::steady_clock::now();
    loop.run();
    worker.join();
    EXPECT_TRUE(ran);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
}

// A worker answers each task of the loop with a post of its own, at once (while the loop is still
// turning) or later (once it sleeps); no answer may be lost.
TEST_F(RunLoopTest, answersPostedRightAfterATurnAreNeverLost)
{
    kit::Clock::installSystemClock();
    for (auto delay : { std::chrono::microseconds(0), std::chrono::microseconds(50), std::chrono::microseconds(2000) }) {
        SCOPED_TRACE(delay.count());
        constexpr int kRounds = 50;
        std::atomic<int> asked { 0 };
        int answered = 0;
        std::function<void()> ask = [&] { ++asked; };
        std::thread worker([&] {
            for (int seen = 0; seen < kRounds; ++seen) {
                while (asked.load() == seen)
                    std::this_thread::yield();
                std::this_thread::sleep_for(delay);
                loop.post([&] {
                    if (++answered == kRounds)
                        return loop.stop();
                    ask();
                });
            }
        });
        auto sentinel = loop.postAfter(30, [&] { ADD_FAILURE() << "an answer was lost"; loop.stop(); });
        loop.post(ask);
        loop.run();
        loop.cancel(sentinel);
        asked = kRounds; // Releases the worker should the loop have given up.
        worker.join();
        loop.reset(); // Drops answers of a failed round, which refer to its locals.
        EXPECT_EQ(answered, kRounds);
    }
}

TEST_F(RunLoopTest, anIdleLoopSleepsAfterItsLastTask)
{
    kit::Clock::installSystemClock();
    auto threadCpuSeconds = [] {
        timespec now {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
    };
    double before = threadCpuSeconds();
    loop.post([] { });
    loop.postAfter(0.3, [&] { loop.stop(); });
    loop.run();
    loop.post([] { });
    loop.runUntil([] { return false; }, 0.3);
    EXPECT_LT(threadCpuSeconds() - before, 0.15); // Spinning through the idle time would take 0.6 s.
}

// A stream of answers from a worker wakes the loop for each; once the stream ends, the loop sleeps.
TEST_F(RunLoopTest, anIdleLoopSleepsAfterAStreamOfAnswers)
{
    kit::Clock::installSystemClock();
    auto threadCpuSeconds = [] {
        timespec now {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
    };
    double lastAnswer = 0;
    std::thread worker([&] {
        for (int i = 0; i < 200; ++i) {
            loop.post([&] { lastAnswer = threadCpuSeconds(); });
            std::this_thread::sleep_for(std::chrono::microseconds(20));
        }
    });
    loop.runUntil([] { return false; }, 0.6);
    worker.join();
    EXPECT_LT(threadCpuSeconds() - lastAnswer, 0.15); // Spinning through the idle time would take about 0.5 s.
}

TEST_F(RunLoopTest, invokeAndWaitRunsOnTheLoopThread)
{
    kit::Clock::installSystemClock();
    std::thread::id ranOn;
    std::atomic<bool> done { false };
    std::thread worker([&] {
        EXPECT_TRUE(loop.invokeAndWait([&] { ranOn = std::this_thread::get_id(); }));
        done = true;
    });
    EXPECT_TRUE(loop.runUntil([&] { return done.load(); }, 10));
    worker.join();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(RunLoopTest, invokeAndWaitFailsWhenTheLoopStopsOrResetsBeforeTheTaskRuns)
{
    const std::pair<const char*, std::function<void()>> endings[] = {
        { "stop", [&] { loop.stop(); } },
        { "reset", [&] { loop.reset(); } },
    };
    for (const auto& [name, end] : endings) {
        SCOPED_TRACE(name);
        loop.reset();
        std::atomic<bool> ran { false };
        bool answer = true;
        std::thread worker([&] { answer = loop.invokeAndWait([&] { ran = true; }); });
        while (loop.pendingCount() == 0)
            std::this_thread::yield();
        end();
        worker.join(); // Before the fix the worker waited here for ever.
        loop.runUntilIdle();
        EXPECT_FALSE(answer);
        EXPECT_FALSE(ran);
    }

    // A worker that asks a stopped loop is answered at once.
    loop.stop();
    bool answer = true;
    std::thread late([&] { answer = loop.invokeAndWait([] {}); });
    late.join();
    EXPECT_FALSE(answer);
    EXPECT_EQ(loop.pendingCount(), 0u);
}

TEST_F(RunLoopTest, aThrowingTaskDoesNotStopTheLoop)
{
    loop.post([] { throw std::runtime_error("bad reply"); });
    loop.post([&] { fired.push_back("after"); });
    loop.runUntilIdle();
    EXPECT_EQ(fired.size(), 1u);
}

// A display's connection is waited on with the loop's tasks: what arrives on it wakes a loop that
// sleeps with nothing due, and is handled on the loop's thread.
TEST_F(RunLoopTest, aWatchedDescriptorWakesTheSleepingLoopOnItsThread)
{
    kit::Clock::installSystemClock();
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    std::thread::id handledOn;
    int reads = 0;
    auto watch = loop.watchReadable(pipeEnds[0], [&] {
        char byte = 0;
        reads += int(read(pipeEnds[0], &byte, 1));
        handledOn = std::this_thread::get_id();
        loop.stop();
    });
    std::thread server([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(write(pipeEnds[1], "x", 1), 1);
    });
    auto sentinel = loop.postAfter(30, [&] {
        ADD_FAILURE() << "the loop slept through the descriptor";
        loop.stop();
    });
    loop.run();
    server.join();
    loop.cancel(sentinel);
    loop.unwatch(watch);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(handledOn, std::this_thread::get_id());
}

// A watch waits for what it is set to (a socket of a transfer waits to write, then to read): a
// pipe's write end is ready to write at once and its read end once a byte is in; a watch set to
// nothing is not waited for.
TEST_F(RunLoopTest, aWatchWaitsForWhatItIsSetTo)
{
    kit::Clock::installSystemClock();
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    using Ready = std::vector<std::pair<int, unsigned>>;
    Ready ready;
    auto recordAs = [&ready](int end) { return [&ready, end](unsigned what) { ready.emplace_back(end, what); }; };
    auto reading = loop.watch(ends[0], RunLoop::Readable, recordAs(0));
    auto writing = loop.watch(ends[1], RunLoop::Writable, recordAs(1));
    loop.runUntil([&] { return !ready.empty(); }, 5);
    EXPECT_EQ(ready, (Ready { { 1, RunLoop::Writable } }));

    loop.setWatchedEvents(writing, 0);
    ready.clear();
    ASSERT_EQ(write(ends[1], "x", 1), 1);
    loop.runUntil([&] { return !ready.empty(); }, 5);
    EXPECT_EQ(ready, (Ready { { 0, RunLoop::Readable } }));

    loop.unwatch(reading);
    loop.unwatch(writing);
    close(ends[0]);
    close(ends[1]);
}

// The screen is drawn once for all the work that was ready, and again for work the drawing led to.
TEST_F(RunLoopTest, beforeWaitingObserversRunOnceTheReadyWorkIsDone)
{
    kit::Clock::installSystemClock();
    auto observer = loop.addBeforeWaitingObserver([&] {
        fired.push_back("observe");
        if (fired.size() == 3)
            loop.post([&] { fired.push_back("c"); });
        else if (fired.size() > 3)
            loop.stop();
    });
    loop.post([&] { fired.push_back("a"); });
    loop.post([&] { fired.push_back("b"); });
    auto sentinel = loop.postAfter(30, [&] { loop.stop(); });
    loop.run();
    loop.cancel(sentinel);
    loop.removeBeforeWaitingObserver(observer);
    EXPECT_EQ(fired, (std::vector<std::string> { "a", "b", "observe", "c", "observe" }));
}
