/*
 * Builds annotations from a kind and a coordinate; title and subtitle start empty until their
 * setters are called.
 */
#include "kit/ui/MapAnnotation.h"

namespace kit::ui {

std::shared_ptr<MapAnnotation> MapAnnotation::create(MapAnnotationKind kind, MapCoordinate coordinate)
{
    return std::make_shared<MapAnnotation>(kind, coordinate);
}

MapAnnotation::MapAnnotation(MapAnnotationKind kind, MapCoordinate coordinate)
    : m_kind(kind)
    , m_coordinate(coordinate)
{
}

MapAnnotation::~MapAnnotation() = default;

} // namespace kit::ui
