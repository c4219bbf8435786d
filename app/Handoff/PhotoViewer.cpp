/*
 * Creates photo pagers through the maker stored at run time.
 */
#include "Handoff/PhotoViewer.h"

namespace zelmora {

namespace {

// Returns a reference so that setFactory() changes the object make() reads.
PhotoViewer::Factory& photoViewerFactory()
{
    static PhotoViewer::Factory shared;
    return shared;
}

} // namespace

void PhotoViewer::setFactory(Factory made)
{
    photoViewerFactory() = std::move(made);
}

std::shared_ptr<PhotoViewer> PhotoViewer::make(Settings settings)
{
    return photoViewerFactory() ? photoViewerFactory()(std::move(settings)) : nullptr;
}

} // namespace zelmora
