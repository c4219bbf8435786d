#pragma once

// The holder of the incentives the chat server announced in this run: the latest one, and the
// newest kMaxOrders by their order numbers, newest first (a repeated order replaces the earlier
// record and comes first). A peer may announce orders without end, so older ones are let go.
// Nothing reads them back yet; they are kept so that a later screen can.

#include "Modal/Incentive.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace zelmora {

class IncentiveManager {
public:
    static constexpr std::size_t kMaxOrders = 50;

    // Linear in the orders kept.
    void addIncetive(std::shared_ptr<Incentive> incentive);

    const std::shared_ptr<Incentive>& incetive() const { return m_incetive; }
    const std::vector<std::shared_ptr<Incentive>>& incentiveOrders() const { return m_incentiveOrders; }

private:
    std::shared_ptr<Incentive> m_incetive;
    std::vector<std::shared_ptr<Incentive>> m_incentiveOrders;
};

} // namespace zelmora
