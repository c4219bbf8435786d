/*
 * Hands purchase settings to the maker stored by setFactory().
 */
#include "Handoff/PurchaseEngine.h"

#include <utility>

namespace zelmora {

namespace {

// Access is not locked, so store the maker before other threads call make().
PurchaseEngine::Factory& purchaseEngineFactory()
{
    static PurchaseEngine::Factory maker;
    return maker;
}

} // namespace

void PurchaseEngine::setFactory(Factory maker)
{
    purchaseEngineFactory() = std::move(maker);
}

std::shared_ptr<PurchaseEngine> PurchaseEngine::make(Settings settings)
{
    return purchaseEngineFactory() ? purchaseEngineFactory()(std::move(settings)) : nullptr;
}

} // namespace zelmora
