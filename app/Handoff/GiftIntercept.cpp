#include "Handoff/GiftIntercept.h"

#include <utility>

namespace zelmora {

namespace {

GiftIntercept::Factory& factory()
{
    static GiftIntercept::Factory maker;
    return maker;
}

} // namespace

void GiftIntercept::setFactory(Factory maker)
{
    factory() = std::move(maker);
}

std::shared_ptr<GiftIntercept> GiftIntercept::make(Settings settings)
{
    return factory() ? factory()(std::move(settings)) : nullptr;
}

} // namespace zelmora
