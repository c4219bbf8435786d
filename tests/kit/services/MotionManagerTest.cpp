/*
 * Feeds accelerometer samples and errors into MotionManager and checks which handlers they reach.
 * Injection calls the handlers directly on the injecting thread, so results can be read as soon as
 * it returns, with no run loop. A manager takes part only between its start and stop calls, and
 * not at all when the device has no sensors.
 */
#include "kit/services/MotionManager.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace kit::services;

namespace {

// Injection and sensor availability are static, so they are reset on both sides of a test.
struct MotionManagerTest : ::testing::Test {
    MotionManagerTest() { MotionManager::reset(); }
    ~MotionManagerTest() override { MotionManager::reset(); }
};

} // namespace

TEST_F(MotionManagerTest, samplesReachOnlyRunningManagers)
{
    auto running = MotionManager::create();
    auto stopped = MotionManager::create();
    std::vector<std::string> got;
    int stoppedCalls = 0;
    running->startAccelerometerUpdates([&](const auto& sample, const auto& error) {
        // A handler gets either a sample or an error, never both and never neither.
        EXPECT_NE(bool(sample), bool(error));
        got.push_back(sample ? std::to_string(sample->x) : error->message);
    });
    stopped->startAccelerometerUpdates([&](const auto&, const auto&) { ++stoppedCalls; });
    stopped->stopAccelerometerUpdates();

    MotionManager::injectSample({ 1.9, 0, -1 });
    EXPECT_EQ(got, (std::vector<std::string> { "1.900000" }));
    EXPECT_EQ(stoppedCalls, 0);
    EXPECT_TRUE(running->isAccelerometerActive());
    EXPECT_FALSE(stopped->isAccelerometerActive());

    stopped->startAccelerometerUpdates([&](const auto&, const auto&) { ++stoppedCalls; });
    MotionManager::injectError({ 109, "sensor failed" });
    // Started again, the manager sees only what comes later: the error counts, the sample from its
    // stopped time does not.
    EXPECT_EQ(stoppedCalls, 1);
    EXPECT_EQ(got, (std::vector<std::string> { "1.900000", "sensor failed" }));
}

TEST_F(MotionManagerTest, aHandlerMayStopItsOwnUpdatesOnTheSensorThread)
{
    auto manager = MotionManager::create();
    int calls = 0;
    std::thread::id handlerThread;
    manager->startAccelerometerUpdates([&](const auto&, const auto&) {
        ++calls;
        handlerThread = std::this_thread::get_id();
        // Stopping from inside the handler would hang if handlers ran under a plain lock that the
        // stop call takes too.
        manager->stopAccelerometerUpdates();
    });
    std::thread sensor([] {
        MotionManager::injectSample({ 2, 0, 0 });
        MotionManager::injectSample({ 2, 0, 0 });
    });
    // Read before join(), after which the thread object no longer has this id.
    std::thread::id sensorThread = sensor.get_id();
    // Once joined, the other thread's writes to calls and handlerThread can be read without a
    // lock.
    sensor.join();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(handlerThread, sensorThread);
    EXPECT_FALSE(manager->isAccelerometerActive());
}

TEST_F(MotionManagerTest, aDeviceWithoutSensorsNeverStarts)
{
    // Comes before the start call, which has to find no sensors.
    MotionManager::setSensorsAvailable(false);
    auto manager = MotionManager::create();
    EXPECT_FALSE(manager->isAccelerometerAvailable());
    manager->startAccelerometerUpdates([](const auto&, const auto&) { FAIL(); });
    MotionManager::injectSample({ 3, 3, 3 });
    EXPECT_FALSE(manager->isAccelerometerActive());
}
