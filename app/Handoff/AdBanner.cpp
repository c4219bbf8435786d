#include "Handoff/AdBanner.h"

#include <utility>

namespace zelmora {

namespace {

AdBanner::Factory& factory()
{
    static AdBanner::Factory maker;
    return maker;
}

} // namespace

void AdBanner::setFactory(Factory maker)
{
    factory() = std::move(maker);
}

std::shared_ptr<AdBanner> AdBanner::make(Settings settings)
{
    return factory() ? factory()(std::move(settings)) : nullptr;
}

} // namespace zelmora
