/*
 * Passes injected samples and errors to the managers that asked for them. One process-wide list
 * holds weak pointers to managers that have started updates, while each manager keeps its own
 * handler. The list and each handler have separate mutexes, and no method here holds both at once,
 * so lock order cannot deadlock.
 */
#include "kit/services/MotionManager.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace kit::services {

namespace {

std::atomic<bool> sensorsAvailable { true };

struct Receivers {
    std::mutex mutex;
    std::vector<std::weak_ptr<MotionManager>> managers;
};

Receivers& receivers()
{
    static Receivers shared;
    return shared;
}

} // namespace

std::shared_ptr<MotionManager> MotionManager::create()
{
    return std::make_shared<MotionManager>(Private {});
}

MotionManager::~MotionManager() = default;

bool MotionManager::isAccelerometerAvailable() const
{
    return sensorsAvailable;
}

bool MotionManager::isDeviceMotionAvailable() const
{
    return sensorsAvailable;
}

bool MotionManager::isAccelerometerActive() const
{
    std::lock_guard lock(m_mutex);
    return bool(m_handler);
}

// Does nothing without sensors or with an empty handler, so an empty handler does not stop running
// updates.
void MotionManager::startAccelerometerUpdates(AccelerometerHandler handler)
{
    if (!sensorsAvailable || !handler)
        return;
    {
        std::lock_guard lock(m_mutex);
        m_handler = std::move(handler);
    }
    auto& shared = receivers();
    std::lock_guard lock(shared.mutex);
    auto self = weakSelf<MotionManager>();
    // A restarted manager is still listed, because stopping only empties its handler. A second
    // entry would make deliver call the handler twice per sample.
    bool listed = std::any_of(shared.managers.begin(), shared.managers.end(),
        [&](const auto& weak) { return weak.lock().get() == this; });
    if (!listed)
        shared.managers.push_back(self);
}

void MotionManager::stopAccelerometerUpdates()
{
    std::lock_guard lock(m_mutex);
    m_handler = nullptr;
}

void MotionManager::setSensorsAvailable(bool available)
{
    sensorsAvailable = available;
}

void MotionManager::injectSample(Acceleration acceleration)
{
    deliver(acceleration, std::nullopt);
}

void MotionManager::injectShake()
{
    constexpr double kJoltG = 2.5;
    injectSample({ kJoltG, 0, 0 });
}

void MotionManager::injectError(Error error)
{
    deliver(std::nullopt, std::move(error));
}

void MotionManager::deliver(const std::optional<Acceleration>& sample, const std::optional<Error>& error)
{
    std::vector<std::shared_ptr<MotionManager>> live;
    {
        auto& shared = receivers();
        std::lock_guard lock(shared.mutex);
        std::erase_if(shared.managers, [](const auto& weak) { return weak.expired(); });
        for (const auto& weak : shared.managers) {
            if (auto manager = weak.lock())
                live.push_back(manager);
        }
    }
    // The strong pointers keep each manager alive during its call, and the list is already
    // unlocked, so a handler may start updates too. As the handler is a copy, a stop on another
    // thread can still be followed by one last call.
    for (const auto& manager : live) {
        AccelerometerHandler handler;
        {
            std::lock_guard lock(manager->m_mutex);
            handler = manager->m_handler;
        }
        // Called outside the lock: the handler may stop the updates it is part of.
        if (handler)
            handler(sample, error);
    }
}

// Managers keep their handlers but leave the list, so they receive again only after another
// startAccelerometerUpdates.
void MotionManager::reset()
{
    sensorsAvailable = true;
    auto& shared = receivers();
    std::lock_guard lock(shared.mutex);
    shared.managers.clear();
}

} // namespace kit::services
