#include "Handoff/PurchaseEngine.h"

#include <utility>

namespace zelmora {

namespace {

PurchaseEngine::Factory& factory()
{
    static PurchaseEngine::Factory maker;
    return maker;
}

} // namespace

void PurchaseEngine::setFactory(Factory maker)
{
    factory() = std::move(maker);
}

std::shared_ptr<PurchaseEngine> PurchaseEngine::make(Settings settings)
{
    return factory() ? factory()(std::move(settings)) : nullptr;
}

} // namespace zelmora
