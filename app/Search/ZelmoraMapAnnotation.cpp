/*
 * Makes shared map pins of the Custom kind at a given coordinate; the texts are left for the
 * caller to set.
 */
#include "Search/ZelmoraMapAnnotation.h"

namespace zelmora {

std::shared_ptr<ZelmoraMapAnnotation> ZelmoraMapAnnotation::initWithCoordinate(kit::ui::MapCoordinate coordinate)
{
    return std::make_shared<ZelmoraMapAnnotation>(coordinate);
}

ZelmoraMapAnnotation::ZelmoraMapAnnotation(kit::ui::MapCoordinate coordinate)
    : kit::ui::MapAnnotation(kit::ui::MapAnnotationKind::Custom, coordinate)
{
}

} // namespace zelmora
