/*
 * Builds an Incentive from one frame's data, reading both ids as whole strings and the subject as
 * ordinary text, with the empty text as each default.
 */
#include "Modal/Incentive.h"

#include "Extends/NSDictionary+Additions.h"

namespace zelmora {

std::shared_ptr<Incentive> Incentive::incentiveWithJsonDictionary(const kit::Value& dictionary)
{
    auto incentive = std::make_shared<Incentive>();
    incentive->orderid = getWholeStringValueForKey(dictionary, "orderno", "");
    incentive->ruleid = getWholeStringValueForKey(dictionary, "bonusid", "");
    incentive->summary = getStringValueForKey(dictionary, "subject", "");
    return incentive;
}

} // namespace zelmora
