/*
 * Holds the viewer maker given at start-up and calls it for each new viewer.
 */
#include "Handoff/BigImageViewer.h"

namespace zelmora {

namespace {

BigImageViewer::Factory& bigImageViewerFactory()
{
    // Built on first use, so registration works even during static initialisation.
    static BigImageViewer::Factory shared;
    return shared;
}

} // namespace

void BigImageViewer::setFactory(Factory maker)
{
    bigImageViewerFactory() = std::move(maker);
}

std::shared_ptr<BigImageViewer> BigImageViewer::make(kit::ui::Rect frame)
{
    return bigImageViewerFactory() ? bigImageViewerFactory()(frame) : nullptr;
}

} // namespace zelmora
