/*
 * Keeps announced incentives newest first, one per non-empty order number, within a fixed cap.
 */
#include "Modal/IncentiveManager.h"

#include <algorithm>

namespace zelmora {

void IncentiveManager::addIncetive(std::shared_ptr<Incentive> incentive)
{
    if (!incentive)
        return;
    if (!incentive->orderid.empty()) {
        auto same = std::find_if(m_incentiveOrders.begin(), m_incentiveOrders.end(),
            [&](const auto& kept) { return kept->orderid == incentive->orderid; });
        // Erasing a repeat already frees a place, so the oldest goes only for a new order: with 50
        // kept, the last is dropped and the size stays 50.
        if (same != m_incentiveOrders.end())
            m_incentiveOrders.erase(same);
        else if (m_incentiveOrders.size() == kMaxOrders)
            m_incentiveOrders.pop_back();
        m_incentiveOrders.insert(m_incentiveOrders.begin(), incentive);
    }
    m_incetive = std::move(incentive);
}

} // namespace zelmora
