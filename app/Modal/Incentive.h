#pragma once

// A bonus the chat server announces (an order number, the bonus rule and a subject). Nothing shows
// incentives; the chat hub keeps the ones it hears of in its IncentiveManager.

#include "kit/foundation/ValueFwd.h"

#include <memory>
#include <string>

namespace zelmora {

class Incentive {
public:
    // "orderno", "bonusid" and "subject" of the frame's data; a missing one reads as the empty text.
    static std::shared_ptr<Incentive> incentiveWithJsonDictionary(const kit::Value& dictionary);

    std::string orderid;
    std::string ruleid;
    std::string summary;
};

} // namespace zelmora
