/*
 * Keeps one process-wide maker for greeting senders: setFactory() stores or replaces it, and
 * make() passes its settings on to it or returns null.
 */
#include "Handoff/FateSender.h"

#include <utility>

namespace zelmora {

namespace {

FateSender::Factory& fateSenderFactory()
{
    static FateSender::Factory maker;
    return maker;
}

} // namespace

void FateSender::setFactory(Factory maker)
{
    fateSenderFactory() = std::move(maker);
}

std::shared_ptr<FateSender> FateSender::make(Settings settings)
{
    return fateSenderFactory() ? fateSenderFactory()(std::move(settings)) : nullptr;
}

} // namespace zelmora
