/*
 * Keeps one replaceable maker in a static built on first use; make() moves the settings into it,
 * or drops them and returns null without one.
 */
#include "Handoff/SingleAdBanner.h"

#include <utility>

namespace zelmora {

namespace {

SingleAdBanner::Factory& singleAdBannerFactory()
{
    static SingleAdBanner::Factory maker;
    return maker;
}

} // namespace

void SingleAdBanner::setFactory(Factory maker)
{
    singleAdBannerFactory() = std::move(maker);
}

std::shared_ptr<SingleAdBanner> SingleAdBanner::make(Settings settings)
{
    return singleAdBannerFactory() ? singleAdBannerFactory()(std::move(settings)) : nullptr;
}

} // namespace zelmora
