/*
 * Holds the one process-wide set of intercept products and tips, created on first use and emptied
 * as a pair by clear().
 */
#include "Modal/InterceptProducts.h"

namespace zelmora {

InterceptProducts& InterceptProducts::shared()
{
    static InterceptProducts products;
    return products;
}

bool InterceptProducts::hasInterceptProducts(const std::string& kind) const
{
    auto products = m_interceptProDict.find(kind);
    // A key with an empty list counts as having no products, the same as an absent key.
    return products != m_interceptProDict.end() && !products->second.empty();
}

void InterceptProducts::clear()
{
    m_interceptProDict.clear();
    m_interceptTipDict = kit::Value();
}

} // namespace zelmora
