#include "Modal/IncentiveManager.h"

namespace zelmora {

void IncentiveManager::addIncetive(std::shared_ptr<Incentive> incentive)
{
    if (!incentive)
        return;
    if (!incentive->orderid.empty())
        m_incentiveOrders[incentive->orderid] = incentive;
    m_incetive = std::move(incentive);
}

} // namespace zelmora
