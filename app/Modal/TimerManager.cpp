/*
 * Runs one timer and routes its ticks through timeOut() to the stored action. start() cancels the
 * old timer, then stores the new action before scheduling or firing, so that no tick meets a stale
 * action.
 */
#include "Modal/TimerManager.h"

namespace zelmora {

std::shared_ptr<TimerManager> TimerManager::create()
{
    return std::make_shared<TimerManager>(Private {});
}

TimerManager::~TimerManager()
{
    stopTimer();
}

void TimerManager::start(double seconds, Invoker invoker, bool repeats, bool fire)
{
    stopTimer();
    m_action = std::move(invoker);
    // Bound weakly, so the timer does not keep this manager alive.
    m_timer = kit::Timer::scheduled(seconds, repeats, kit::bindWeak(this, &TimerManager::timeOut));
    if (fire)
        m_timer->fire();
}

void TimerManager::stopTimer()
{
    if (!m_timer)
        return;
    m_timer->invalidate();
    m_timer.reset();
}

void TimerManager::setTimer(std::shared_ptr<kit::Timer> timer)
{
    // Passing the timer already held must not invalidate it; a null one stops and clears the
    // current timer.
    if (m_timer != timer)
        stopTimer();
    m_timer = std::move(timer);
}

void TimerManager::timeOut()
{
    if (!m_action)
        return;
    auto action = m_action; // The target may restart or release this manager from its operation.
    action();
}

} // namespace zelmora
