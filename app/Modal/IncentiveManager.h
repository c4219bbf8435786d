#pragma once

// The holder of the incentives the chat server announced in this run: the latest one, and every
// one by its order number (a repeated order replaces the earlier record). Nothing reads them back
// yet; they are kept so that a later screen can.

#include "Modal/Incentive.h"

#include <map>
#include <memory>
#include <string>

namespace zelmora {

class IncentiveManager {
public:
    void addIncetive(std::shared_ptr<Incentive> incentive);

    const std::shared_ptr<Incentive>& incetive() const { return m_incetive; }
    const std::map<std::string, std::shared_ptr<Incentive>>& incentiveOrders() const { return m_incentiveOrders; }

private:
    std::shared_ptr<Incentive> m_incetive;
    std::map<std::string, std::shared_ptr<Incentive>> m_incentiveOrders;
};

} // namespace zelmora
