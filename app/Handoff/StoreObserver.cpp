#include "Handoff/StoreObserver.h"

#include <utility>

namespace zelmora {

namespace {

StoreObserver::Factory& factory()
{
    static StoreObserver::Factory maker;
    return maker;
}

} // namespace

void StoreObserver::setFactory(Factory maker)
{
    factory() = std::move(maker);
}

std::shared_ptr<StoreObserver> StoreObserver::make()
{
    return factory() ? factory()() : nullptr;
}

} // namespace zelmora
