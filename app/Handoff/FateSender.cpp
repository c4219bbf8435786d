#include "Handoff/FateSender.h"

#include <utility>

namespace zelmora {

namespace {

FateSender::Factory& factory()
{
    static FateSender::Factory maker;
    return maker;
}

} // namespace

void FateSender::setFactory(Factory maker)
{
    factory() = std::move(maker);
}

std::shared_ptr<FateSender> FateSender::make(Settings settings)
{
    return factory() ? factory()(std::move(settings)) : nullptr;
}

} // namespace zelmora
