#include "Handoff/SingleAdBanner.h"

#include <utility>

namespace zelmora {

namespace {

SingleAdBanner::Factory& factory()
{
    static SingleAdBanner::Factory maker;
    return maker;
}

} // namespace

void SingleAdBanner::setFactory(Factory maker)
{
    factory() = std::move(maker);
}

std::shared_ptr<SingleAdBanner> SingleAdBanner::make(Settings settings)
{
    return factory() ? factory()(std::move(settings)) : nullptr;
}

} // namespace zelmora
