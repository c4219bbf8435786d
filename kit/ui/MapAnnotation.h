#pragma once

// A point of interest on a map view: a coordinate with a title and a subtitle. Applications
// subclass it to carry their own data; a plain Point annotation is the pin a user drops, and the
// map makes its own UserLocation annotation for the device's position.

#include "kit/foundation/Object.h"
#include "kit/ui/MapGeometry.h"

#include <memory>
#include <string>

namespace kit::ui {

enum class MapAnnotationKind { Custom, Point, UserLocation };

class MapAnnotation : public Object {
public:
    static std::shared_ptr<MapAnnotation> create(MapAnnotationKind kind, MapCoordinate coordinate);
    explicit MapAnnotation(MapAnnotationKind kind = MapAnnotationKind::Custom, MapCoordinate coordinate = {});
    ~MapAnnotation() override;

    MapAnnotationKind kind() const { return m_kind; }
    MapCoordinate coordinate() const { return m_coordinate; }
    void setCoordinate(MapCoordinate coordinate) { m_coordinate = coordinate; }
    const std::string& title() const { return m_title; }
    void setTitle(std::string title) { m_title = std::move(title); }
    const std::string& subtitle() const { return m_subtitle; }
    void setSubtitle(std::string subtitle) { m_subtitle = std::move(subtitle); }

private:
    MapAnnotationKind m_kind;
    MapCoordinate m_coordinate;
    std::string m_title;
    std::string m_subtitle;
};

} // namespace kit::ui
