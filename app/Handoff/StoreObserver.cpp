/*
 * Keeps one maker in a static built on first use; make() calls it for each observer and returns
 * null while none is stored.
 */
#include "Handoff/StoreObserver.h"

#include <utility>

namespace zelmora {

namespace {

StoreObserver::Factory& storeObserverFactory()
{
    static StoreObserver::Factory maker;
    return maker;
}

} // namespace

void StoreObserver::setFactory(Factory maker)
{
    storeObserverFactory() = std::move(maker);
}

std::shared_ptr<StoreObserver> StoreObserver::make()
{
    return storeObserverFactory() ? storeObserverFactory()() : nullptr;
}

} // namespace zelmora
