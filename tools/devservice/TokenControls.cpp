/*
 * Hands out forced failures by count: the setters store a number and each take call uses one up
 * under the same mutex, so threads cannot share one.
 */
#include "tools/devservice/TokenControls.h"

namespace devservice {

void TokenControls::failNext(int count)
{
    std::lock_guard lock(m_mutex);
    m_forcedExpiries = count > 0 ? count : 0;
}

bool TokenControls::takeForcedExpiry()
{
    std::lock_guard lock(m_mutex);
    if (m_forcedExpiries == 0)
        return false;
    --m_forcedExpiries;
    return true;
}

void TokenControls::refuseSignOn(Refusal refusal, int times)
{
    std::lock_guard lock(m_mutex);
    m_refusal = std::move(refusal);
    m_refusalsLeft = times > 0 ? times : -1;
}

std::optional<TokenControls::Refusal> TokenControls::takeSignOnRefusal()
{
    std::lock_guard lock(m_mutex);
    if (!m_refusal)
        return std::nullopt;
    auto refusal = *m_refusal;
    // With a count of 2 the second call clears the refusal, after copying it; -1 skips the
    // decrement.
    if (m_refusalsLeft > 0 && --m_refusalsLeft == 0)
        m_refusal.reset();
    return refusal;
}

void TokenControls::reset()
{
    std::lock_guard lock(m_mutex);
    m_forcedExpiries = 0;
    m_refusal.reset();
    m_refusalsLeft = 0;
}

} // namespace devservice
