/*
 * Keeps one maker for the whole process in a function-local static; make() returns null until
 * setFactory() stores one, and a later call replaces it.
 */
#include "Handoff/ShareService.h"

#include <utility>

namespace zelmora {

namespace {

ShareService::Factory& shareServiceFactory()
{
    static ShareService::Factory maker;
    return maker;
}

} // namespace

void ShareService::setFactory(Factory maker)
{
    shareServiceFactory() = std::move(maker);
}

std::shared_ptr<ShareService> ShareService::make()
{
    return shareServiceFactory() ? shareServiceFactory()() : nullptr;
}

} // namespace zelmora
