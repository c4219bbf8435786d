/*
 * Connects callers of make() with the maker last given to setFactory().
 */
#include "Handoff/GiftShow.h"

#include <utility>

namespace zelmora {

namespace {

GiftShow::Factory& giftShowFactory()
{
    // Constructed on first use, so setFactory() may run during static initialisation.
    static GiftShow::Factory maker;
    return maker;
}

} // namespace

void GiftShow::setFactory(Factory maker)
{
    giftShowFactory() = std::move(maker);
}

std::shared_ptr<GiftShow> GiftShow::make(Settings settings)
{
    return giftShowFactory() ? giftShowFactory()(std::move(settings)) : nullptr;
}

} // namespace zelmora
