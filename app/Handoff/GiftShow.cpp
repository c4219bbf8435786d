#include "Handoff/GiftShow.h"

#include <utility>

namespace zelmora {

namespace {

GiftShow::Factory& factory()
{
    static GiftShow::Factory maker;
    return maker;
}

} // namespace

void GiftShow::setFactory(Factory maker)
{
    factory() = std::move(maker);
}

std::shared_ptr<GiftShow> GiftShow::make(Settings settings)
{
    return factory() ? factory()(std::move(settings)) : nullptr;
}

} // namespace zelmora
