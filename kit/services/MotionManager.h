#pragma once

// The device's motion sensors, of which this machine has none: samples come from tests and the
// console through injectSample and injectError, which hand them to every manager whose
// accelerometer updates run. Like the platform's sample queue, a handler runs on the thread that
// injects (not the main run loop), so it may run alongside the main thread; a handler may stop
// its own manager's updates. Accelerations are in g along the device's x, y and z axes.

#include "kit/foundation/Object.h"
#include "kit/foundation/Result.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace kit::services {

struct Acceleration {
    double x = 0;
    double y = 0;
    double z = 0;
    bool operator==(const Acceleration&) const = default;
};

class MotionManager final : public Object {
    struct Private {
        explicit Private() = default;
    };

public:
    // Exactly one of the two is set.
    using AccelerometerHandler = std::function<void(const std::optional<Acceleration>&, const std::optional<Error>&)>;

    static std::shared_ptr<MotionManager> create();
    explicit MotionManager(Private) { }
    ~MotionManager() override;

    bool isAccelerometerAvailable() const;
    bool isDeviceMotionAvailable() const;
    bool isAccelerometerActive() const;
    // Replaces a running handler.
    void startAccelerometerUpdates(AccelerometerHandler handler);
    void stopAccelerometerUpdates();

    // Device without sensors when false (tests); reset() makes them available again.
    static void setSensorsAvailable(bool available);
    static void injectSample(Acceleration acceleration);
    // One jolt along the x axis, as a person shaking the phone gives.
    static void injectShake();
    static void injectError(Error error);
    // Sensors available, no manager receiving.
    static void reset();

private:
    static void deliver(const std::optional<Acceleration>& sample, const std::optional<Error>& error);

    mutable std::mutex m_mutex;
    AccelerometerHandler m_handler;
};

} // namespace kit::services
