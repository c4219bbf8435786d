/*
 * Holds the maker of gift offers in one function-local static that setFactory() writes and make()
 * reads.
 */
#include "Handoff/GiftIntercept.h"

#include <utility>

namespace zelmora {

namespace {

GiftIntercept::Factory& giftInterceptFactory()
{
    static GiftIntercept::Factory maker;
    return maker;
}

} // namespace

void GiftIntercept::setFactory(Factory maker)
{
    giftInterceptFactory() = std::move(maker);
}

std::shared_ptr<GiftIntercept> GiftIntercept::make(Settings settings)
{
    // Calling an empty std::function throws, hence the test first.
    return giftInterceptFactory() ? giftInterceptFactory()(std::move(settings)) : nullptr;
}

} // namespace zelmora
