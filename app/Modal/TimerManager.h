#pragma once

// The one timer a screen owns in place of a bare kit::Timer: at most one scheduled timer, and
// starting again always cancels the previous one first, so a restarted page or refresh timer never
// fires for the old state. The target is held weakly: a target that has gone away is never called,
// and a manager released by its owner stops its timer.

#include "kit/foundation/Object.h"
#include "kit/foundation/Timer.h"
#include "kit/foundation/Value.h"

#include <functional>
#include <memory>

namespace zelmora {

class TimerManager final : public kit::Object {
    struct Private {
        explicit Private() = default;
    };

public:
    static std::shared_ptr<TimerManager> create();
    explicit TimerManager(Private) { }
    ~TimerManager() override;

    // The target's operation is called without argument. A null operation is never called.
    template<typename T>
    void startTimerWithTimeInterval(double seconds, const std::shared_ptr<T>& target, void (T::*selector)(),
        bool repeats)
    {
        start(seconds, selector ? bindTarget(target, selector) : Invoker(), repeats, false);
    }

    // The target's operation is called with `userInfo`; with `fire` it is also called once at once.
    template<typename T>
    void startTimerWithTimeInterval(double seconds, const std::shared_ptr<T>& target,
        void (T::*selector)(const kit::Value&), kit::Value userInfo, bool repeats, bool fire = false)
    {
        Invoker invoker;
        if (selector)
            invoker = bindTarget(target, selector, std::move(userInfo));
        start(seconds, std::move(invoker), repeats, fire);
    }

    void stopTimer();

    void setTimer(std::shared_ptr<kit::Timer> timer);

private:
    // Calls the operation when the target is still alive.
    using Invoker = std::function<void()>;

    template<typename T>
    static Invoker bindTarget(const std::shared_ptr<T>& target, void (T::*selector)())
    {
        return [weak = std::weak_ptr<T>(target), selector] {
            if (auto strong = weak.lock())
                ((*strong).*selector)();
        };
    }

    template<typename T>
    static Invoker bindTarget(const std::shared_ptr<T>& target, void (T::*selector)(const kit::Value&),
        kit::Value userInfo)
    {
        return [weak = std::weak_ptr<T>(target), selector, userInfo = std::move(userInfo)] {
            if (auto strong = weak.lock())
                ((*strong).*selector)(userInfo);
        };
    }

    void start(double seconds, Invoker invoker, bool repeats, bool fire);
    void timeOut();

    std::shared_ptr<kit::Timer> m_timer;
    Invoker m_action;
};

} // namespace zelmora
