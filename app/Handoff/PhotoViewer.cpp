#include "Handoff/PhotoViewer.h"

namespace zelmora {

namespace {

PhotoViewer::Factory& factory()
{
    static PhotoViewer::Factory shared;
    return shared;
}

} // namespace

void PhotoViewer::setFactory(Factory made) { factory() = std::move(made); }

std::shared_ptr<PhotoViewer> PhotoViewer::make(Settings settings)
{
    return factory() ? factory()(std::move(settings)) : nullptr;
}

} // namespace zelmora
