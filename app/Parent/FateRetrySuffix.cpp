/*
 * Turns a product type and an error text into request parameters by exact string comparison.
 */
#include "Parent/FateRetrySuffix.h"

namespace zelmora {

ParameterList FateRetrySuffix::afterPurchase(std::string_view productType)
{
    if (productType == "stamp")
        return { { "self_pay", "1" } };
    if (productType == "preferential" || productType == "golden")
        return { { "self_pay", "1" }, { "fxbc", "1" } };
    return {};
}

std::optional<ParameterList> FateRetrySuffix::afterFailedPurchase(std::string_view productType, std::string_view error)
{
    if (error != kDelayedPurchaseError)
        return std::nullopt;
    // An unknown type still gives a list with "delay" alone, unlike nullopt, which means no
    // resend.
    return afterPurchase(productType).add("delay", "1");
}

} // namespace zelmora
