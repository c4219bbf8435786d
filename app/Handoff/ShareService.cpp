#include "Handoff/ShareService.h"

#include <utility>

namespace zelmora {

namespace {

ShareService::Factory& factory()
{
    static ShareService::Factory maker;
    return maker;
}

} // namespace

void ShareService::setFactory(Factory maker)
{
    factory() = std::move(maker);
}

std::shared_ptr<ShareService> ShareService::make()
{
    return factory() ? factory()() : nullptr;
}

} // namespace zelmora
