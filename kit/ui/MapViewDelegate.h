#pragma once

// What a map view asks of and tells its delegate. All calls come on the main thread, inside the
// map call that caused them.

#include <memory>
#include <vector>

namespace kit::ui {

class MapAnnotation;
class MapAnnotationView;
class MapView;

class MapViewDelegate {
public:
    virtual ~MapViewDelegate() = default;
    // Nothing gives the map's own plain view for the annotation.
    virtual std::shared_ptr<MapAnnotationView> viewForAnnotation(MapView&, const std::shared_ptr<MapAnnotation>&)
    {
        return nullptr;
    }
    virtual void regionWillChange(MapView&, bool /*animated*/) { }
    virtual void regionDidChange(MapView&, bool /*animated*/) { }
    virtual void didAddAnnotationViews(MapView&, const std::vector<std::shared_ptr<MapAnnotationView>>&) { }
    virtual void didSelectAnnotationView(MapView&, MapAnnotationView&) { }
    virtual void didDeselectAnnotationView(MapView&, MapAnnotationView&) { }
};

} // namespace kit::ui
