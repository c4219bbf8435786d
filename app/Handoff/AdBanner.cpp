/*
 * Keeps the one registered banner maker and passes each request for a banner on to it.
 */
#include "Handoff/AdBanner.h"

#include <utility>

namespace zelmora {

namespace {

AdBanner::Factory& adBannerFactory()
{
    static AdBanner::Factory maker;
    return maker;
}

} // namespace

void AdBanner::setFactory(Factory maker)
{
    adBannerFactory() = std::move(maker);
}

std::shared_ptr<AdBanner> AdBanner::make(Settings settings)
{
    // An empty std::function would throw when called, hence the test first.
    return adBannerFactory() ? adBannerFactory()(std::move(settings)) : nullptr;
}

} // namespace zelmora
