/*
 * Checks serial queues, the global pool and the hand-over between workers and the main loop. The
 * test's thread plays the main thread: work posted to the loop runs only while the test pumps it
 * with runUntil(). Results therefore either travel back through the loop, are atomics, or are read
 * after a call that waits for the queue. Blocking the test's thread while a worker needs the loop
 * would stall both.
 */
#include "kit/foundation/DispatchQueue.h"

#include "kit/foundation/RunLoop.h"
#include "kit/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

using kit::DispatchQueue;
using kit::RunLoop;

namespace {

struct DispatchQueueTest : ::testing::Test {
    kit::testing::PlatformReset platform;
    RunLoop& loop = RunLoop::main();
    // Taken while the fixture is built, on the thread that later pumps the loop.
    std::thread::id mainThread = std::this_thread::get_id();
};

// Waits in real time for other threads; a deadlock fails the test instead of hanging it.
bool eventually(const std::function<bool()>& done)
{
    // The steady clock cannot be set back or forward, so the ten seconds are real ones.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

} // namespace

TEST_F(DispatchQueueTest, serialWorkRunsInOrderOffTheMainThreadAndResultsComeBackOnTheLoop)
{
    auto queue = DispatchQueue::createSerial("encoder");
    std::vector<int> results; // Main thread only.
    std::atomic<bool> offMain { true };
    for (int i = 0; i < 20; ++i) {
        // i is captured by value, as the task may run after the loop has moved on or ended.
        queue->async([i, &offMain, this, &results] {
            // Read and write are two steps, which is fine here: a serial queue runs one task at a
            // time, so no other task writes between them.
            offMain = offMain && std::this_thread::get_id() != mainThread;
            int encoded = i * i; // The pure work.
            RunLoop::main().post([&results, encoded] { results.push_back(encoded); });
        });
    }
    // Posted results wait until the loop is pumped, so the vector stays empty up to this call.
    ASSERT_TRUE(loop.runUntil([&] { return results.size() == 20; }, 10));
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(results[size_t(i)], i * i);
    EXPECT_TRUE(offMain);
}

TEST_F(DispatchQueueTest, aWorkerWaitsForItsStepOnTheMainLoop)
{
    int mainState = 41; // Touched on the main thread only.
    std::atomic<int> seenByWorker { 0 };
    std::atomic<bool> stepRanOnMain { false };
    DispatchQueue::global().async([&] {
        DispatchQueue::runOnMainAndWait([&] {
            stepRanOnMain = std::this_thread::get_id() == mainThread;
            ++mainState;
        });
        seenByWorker = mainState; // Safe: the step has finished before runOnMainAndWait returns.
    });
    // The worker is blocked until its step runs, and the step runs only from this pumping. A plain
    // wait such as eventually() would leave both threads waiting.
    ASSERT_TRUE(loop.runUntil([&] { return seenByWorker != 0; }, 10));
    EXPECT_EQ(seenByWorker, 42);
    EXPECT_TRUE(stepRanOnMain);
}

TEST_F(DispatchQueueTest, inlineModeRunsWorkAtOnceOnTheCallingThread)
{
    DispatchQueue::setInlineMode(true);
    auto queue = DispatchQueue::createSerial("inline");
    std::vector<std::string> done;
    queue->async([&] { done.push_back("serial"); });
    DispatchQueue::global().async([&] { done.push_back("global"); });
    // The exception must not leave async(), or it would end the test on this very thread.
    DispatchQueue::global().async([] { throw std::runtime_error("kept inside the task"); });
    EXPECT_EQ(done, (std::vector<std::string> { "serial", "global" }));
    // Inline work does not pass through the loop either.
    EXPECT_EQ(loop.pendingCount(), 0u);
}

TEST_F(DispatchQueueTest, destroyingASerialQueueFinishesItsWorkFirst)
{
    std::atomic<int> ran { 0 };
    auto queue = DispatchQueue::createSerial("cache clearing");
    for (int i = 0; i < 50; ++i)
        queue->async([&] { ++ran; });
    queue->async([] { throw std::runtime_error("a failing task does not stop the queue"); });
    queue->async([&] { ++ran; });
    // Releasing the only owner blocks until the queue is empty, so ran needs no further wait: 50
    // increments, the throwing task, then one more make 51.
    queue.reset();
    EXPECT_EQ(ran, 51);
}

TEST_F(DispatchQueueTest, syncWaitsAndNeverDeadlocksOnItsOwnQueue)
{
    auto queue = DispatchQueue::createSerial("store");
    std::vector<int> order; // Written only by the queue's thread, read after sync().
    queue->async([&] { order.push_back(1); });
    // Being queued behind the first task, this also proves that sync() does not overtake earlier
    // work.
    queue->sync([&] {
        order.push_back(2);
        queue->sync([&] { order.push_back(3); }); // Would wait for itself forever if queued.
    });
    EXPECT_EQ(order, (std::vector<int> { 1, 2, 3 }));
}

TEST_F(DispatchQueueTest, aQueueReleasedByItsOwnTaskFinishesCleanly)
{
    std::atomic<bool> finished { false };
    auto queue = DispatchQueue::createSerial("self-owned");
    // The lambda is mutable because a captured copy is const otherwise and could not be reset.
    queue->async([keep = queue, &finished]() mutable {
        // A thread cannot join itself, so the queue's clean-up must cope with running on its own
        // worker.
        keep.reset(); // The last owner goes away on the queue's own thread.
        finished = true;
    });
    queue.reset();
    EXPECT_TRUE(eventually([&] { return finished.load(); }));
}

TEST_F(DispatchQueueTest, theGlobalQueueRunsTasksSideBySide)
{
    // The test below needs at least two threads: with one, the first task would wait for a second
    // that cannot start.
    EXPECT_GE(DispatchQueue::global().threadCount(), 2u);
    EXPECT_LE(DispatchQueue::global().threadCount(), 4u);
    std::atomic<int> arrived { 0 };
    std::atomic<int> passed { 0 };
    for (int i = 0; i < 2; ++i) {
        DispatchQueue::global().async([&] {
            ++arrived;
            if (eventually([&] { return arrived == 2; })) // Only two threads at once can both get past.
                ++passed;
        });
    }
    EXPECT_TRUE(eventually([&] { return passed == 2; }));
}
