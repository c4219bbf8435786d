#pragma once

// The map stand-in: it keeps the region on screen, the annotations with their views, and maps
// points of its bounds to coordinates linearly (north at the top, the region's span filling the
// bounds). Annotation views sit with their centre on their point plus their centre offset. Under
// them it draws the plain map of MapTileSource's tiles at the zoom that shows the region.
//
// The delegate is asked for a view as each annotation is added, then told of the views added, all
// inside the call. A region set in code, a pan (panBy, the stand-in for the user's drag) and a zoom
// (zoomBy, the wheel's) all tell the delegate that the region will and did change. A finger drags
// the map; two fingers carry it by their midpoint and zoom it as they spread and close, and a
// double tap zooms in about its point (MapZoom), while zooming is on. The device's position is not
// known to the map itself: the owner feeds it with setUserLocationCoordinate, and while
// showsUserLocation is on and a position was given, the map shows its own UserLocation annotation
// there.

#include "kit/ui/MapAnnotation.h"
#include "kit/ui/MapAnnotationView.h"
#include "kit/ui/MapTileSource.h"
#include "kit/ui/MapViewDelegate.h"
#include "kit/ui/View.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kit::ui {

enum class MapType { Standard, Satellite, Hybrid };

class MapView : public View {
public:
    static std::shared_ptr<MapView> create(Rect frame = {});
    explicit MapView(Rect frame = {});

    std::shared_ptr<MapViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<MapViewDelegate> delegate) { m_delegate = std::move(delegate); }

    MapType mapType() const { return m_mapType; }
    void setMapType(MapType type) { changeDrawn(m_mapType, type); }
    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled) { m_scrollEnabled = enabled; }
    bool isZoomEnabled() const { return m_zoomEnabled; }
    void setZoomEnabled(bool enabled) { m_zoomEnabled = enabled; }

    MapRegion region() const { return m_region; }
    // A span that is not positive keeps the current one.
    void setRegion(MapRegion region, bool animated);
    MapCoordinate centerCoordinate() const { return m_region.center; }
    void setCenterCoordinate(MapCoordinate center, bool animated);
    MapRect visibleMapRect() const { return MapRect::fromRegion(m_region); }
    // Moves the region as a finger dragging the map by `delta` points would (content follows the finger).
    // Nothing happens while scrolling is off.
    void panBy(Point delta);
    // Shows the map `factor` times closer (below 1: farther) about `point`, which stays in place,
    // within the map's zoom limits. Nothing happens while zooming is off.
    void zoomBy(double factor, Point point);

    // Points are in the map view's own coordinate space.
    MapCoordinate convertPointToCoordinate(Point point) const;
    Point convertCoordinateToPoint(MapCoordinate coordinate) const;

    bool showsUserLocation() const { return m_showsUserLocation; }
    void setShowsUserLocation(bool shows);
    void setUserLocationCoordinate(MapCoordinate coordinate);
    const std::shared_ptr<MapAnnotation>& userLocation() const { return m_userLocation; }

    // The annotations in the order they were added (the user-location one included while shown).
    std::vector<std::shared_ptr<MapAnnotation>> annotations() const;
    void addAnnotation(std::shared_ptr<MapAnnotation> annotation);
    void addAnnotations(const std::vector<std::shared_ptr<MapAnnotation>>& annotations);
    void removeAnnotation(const std::shared_ptr<MapAnnotation>& annotation);
    void removeAnnotations(const std::vector<std::shared_ptr<MapAnnotation>>& annotations);
    std::shared_ptr<MapAnnotationView> viewForAnnotation(const std::shared_ptr<MapAnnotation>& annotation) const;
    std::shared_ptr<MapAnnotationView> dequeueReusableAnnotationView(const std::string& identifier);

    // One annotation at a time is selected.
    void selectAnnotation(const std::shared_ptr<MapAnnotation>& annotation, bool animated);
    void deselectAnnotation(const std::shared_ptr<MapAnnotation>& annotation, bool animated);
    std::shared_ptr<MapAnnotation> selectedAnnotation() const { return m_selected.lock(); }

    void layoutSubviews() override;
    void draw(DrawingContext& context) override;
    void didMoveToWindow() override;
    // The tiles the region shows, at the zoom drawn.
    int tileZoom() const;
    std::vector<MapTileKey> shownTiles() const;
    std::vector<std::string> debugAttributes() const override;
    // A finger drags the map, two pinch it; the delegate hears that the region will change at the
    // first move and that it did when the fingers lift, as on the platform. A double tap zooms in
    // where it ends, told as an animated change.
    void touchesBegan(const TouchSet& touches, const Event* event) override;
    void touchesMoved(const TouchSet& touches, const Event* event) override;
    void touchesEnded(const TouchSet& touches, const Event* event) override;
    void touchesCancelled(const TouchSet& touches, const Event* event) override;
    // Fingers are moving the map: a drag or a pinch, until they lift.
    bool isTouchMoving() const { return m_touchPanning; }

private:
    // More than a view of any screen needs at its zoom; bounds the work of a view sized by mistake.
    static constexpr std::size_t kMaximumShownTiles = 64;

    struct Placed {
        std::shared_ptr<MapAnnotation> annotation;
        std::shared_ptr<MapAnnotationView> view;
    };

    void changeRegion(MapRegion region, bool animated);
    void zoomAbout(double factor, Point point, bool animated);
    void finishTouchPan();
    std::shared_ptr<MapAnnotationView> makeView(const std::shared_ptr<MapAnnotation>& annotation);
    void place(MapAnnotationView& view) const;
    void updateUserLocationShown();
    const Placed* find(const MapAnnotation* annotation) const;

    std::weak_ptr<MapViewDelegate> m_delegate;
    MapType m_mapType = MapType::Standard;
    bool m_scrollEnabled = true;
    bool m_zoomEnabled = true;
    MapRegion m_region { {}, { 180, 360 } };
    bool m_showsUserLocation = false;
    bool m_userLocationKnown = false;
    bool m_touchPanning = false;
    Point m_touchStart;
    std::shared_ptr<MapAnnotation> m_userLocation;
    std::vector<Placed> m_placed;
    std::map<std::string, std::vector<std::shared_ptr<MapAnnotationView>>> m_reusePool;
    std::weak_ptr<MapAnnotation> m_selected;
    std::map<MapTileKey, std::shared_ptr<const Image>> m_shownTiles;
};

} // namespace kit::ui
