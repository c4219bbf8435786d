/*
 * Shows a region of the world as tiles with pin views on top. Setters, pans, zooms and touches
 * replace m_region and then ask for layout, which puts the pins in their places, and for display,
 * which draws the tiles. Both use the same conversion between coordinates and points, so pins and
 * tiles stay aligned. Annotations sit in m_placed beside their views, and a removed view with a
 * reuse identifier goes to a pool. The delegate makes views and hears of region changes, additions
 * and selections.
 */
#include "kit/ui/MapView.h"

#include "kit/ui/DrawingContext.h"
#include "kit/ui/MapZoom.h"
#include "kit/ui/TapGestureRecognizer.h"

#include <cmath>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace kit::ui {

std::shared_ptr<MapView> MapView::create(Rect frame)
{
    return std::make_shared<MapView>(frame);
}

MapView::MapView(Rect frame)
    : View(frame)
    , m_userLocation(MapAnnotation::create(MapAnnotationKind::UserLocation, {}))
{
    // Made up front at coordinate 0, 0, but not placed on the map until a real coordinate is set
    // and showing it is on.
    m_userLocation->setTitle("Current Location");
    setBackgroundColor(Color::rgb255(233, 229, 220));
}

void MapView::setRegion(MapRegion region, bool animated)
{
    // A span that is zero or negative in either direction is replaced whole by the present one, so
    // just the centre moves.
    if (region.span.latitudeDelta <= 0 || region.span.longitudeDelta <= 0)
        region.span = m_region.span;
    changeRegion(region, animated);
}

void MapView::setCenterCoordinate(MapCoordinate center, bool animated)
{
    changeRegion({ center, m_region.span }, animated);
}

void MapView::panBy(Point delta)
{
    if (!m_scrollEnabled || bounds().width() <= 0 || bounds().height() <= 0)
        return;
    // A pan is a zoom by 1 whose point moves from the origin to delta, just as touchesMoved()
    // passes a finger's previous and present places.
    changeRegion(MapZoom::zoomed(m_region, bounds().size, 1, {}, delta), false);
}

void MapView::zoomBy(double factor, Point point)
{
    zoomAbout(factor, point, false);
}

void MapView::zoomAbout(double factor, Point point, bool animated)
{
    if (!m_zoomEnabled || bounds().width() <= 0 || bounds().height() <= 0)
        return;
    factor = MapZoom::allowedFactor(m_region.span, bounds().width(), factor);
    // A factor of 1 changes nothing, so the delegate is not called.
    if (factor != 1)
        changeRegion(MapZoom::zoomed(m_region, bounds().size, factor, point, point), animated);
}

void MapView::touchesBegan(const TouchSet& touches, const Event*)
{
    // Kept for touchesEnded(), which compares it with the lift to tell a tap from a drag.
    if (!touches.empty())
        m_touchStart = touches.front()->locationInView(this);
}

void MapView::touchesMoved(const TouchSet& touches, const Event*)
{
    bool pinch = touches.size() >= 2;
    // One finger needs scrolling enabled; two need scrolling or zooming, and pinched() is given
    // both flags.
    if (touches.empty() || !(m_scrollEnabled || (pinch && m_zoomEnabled)) || bounds().width() <= 0
        || bounds().height() <= 0)
        return;
    MapRegion region;
    if (pinch) {
        // Works from the previous to the present places, so each move adds to the region the last
        // one left.
        region = MapZoom::pinched(m_region, bounds().size,
            { touches[0]->previousLocationInView(this), touches[1]->previousLocationInView(this) },
            { touches[0]->locationInView(this), touches[1]->locationInView(this) }, m_scrollEnabled, m_zoomEnabled);
    } else {
        region = MapZoom::zoomed(m_region, bounds().size, 1, touches.front()->previousLocationInView(this),
            touches.front()->locationInView(this));
    }
    // exchange returns the old flag, so the delegate is told at the first move alone. The region
    // is then set directly, because changeRegion() would send both calls for every move.
    if (!std::exchange(m_touchPanning, true)) {
        if (auto delegate = m_delegate.lock())
            delegate->regionWillChange(*this, false);
    }
    m_region = region;
    setNeedsLayout();
    setNeedsDisplay();
}

// The second tap of a double tap (or the fourth...) zooms in where it lifts; a finger that
// wandered off its place was a drag.
void MapView::touchesEnded(const TouchSet& touches, const Event*)
{
    // Comes before the zoom, so the delegate hears the end of the pan before the zoom's
    // regionWillChange.
    finishTouchPan();
    if (touches.size() != 1 || touches.front()->tapCount() % 2 != 0)
        return;
    Point end = touches.front()->locationInView(this);
    if (std::hypot(end.x - m_touchStart.x, end.y - m_touchStart.y) <= TapGestureRecognizer::allowableMovement)
        zoomAbout(MapZoom::kDoubleTapFactor, end, true);
}

void MapView::touchesCancelled(const TouchSet&, const Event*)
{
    finishTouchPan();
}

void MapView::finishTouchPan()
{
    // A touch that never moved the map reports nothing, and a second call after the end does
    // nothing.
    if (!std::exchange(m_touchPanning, false))
        return;
    if (auto delegate = m_delegate.lock())
        delegate->regionDidChange(*this, false);
}

void MapView::changeRegion(MapRegion region, bool animated)
{
    // The delegate sees the old region in this call and the new one in regionDidChange. It is
    // locked afresh for the second call, as it may have gone in between.
    if (auto delegate = m_delegate.lock())
        delegate->regionWillChange(*this, animated);
    m_region = region;
    setNeedsLayout();
    setNeedsDisplay();
    if (auto delegate = m_delegate.lock())
        delegate->regionDidChange(*this, animated);
}

MapCoordinate MapView::convertPointToCoordinate(Point point) const
{
    Size size = bounds().size;
    MapRect rect = visibleMapRect();
    // An empty view would divide by zero below, so it answers with the centre.
    if (size.width <= 0 || size.height <= 0)
        return m_region.center;
    // Points grow downwards and latitude upwards, so y counts from the north edge: in a view 200
    // points high showing 40° to 50°, y = 50 gives 50 - 50 / 200 × 10 = 47.5.
    return { rect.north() - point.y / size.height * rect.height, rect.west + point.x / size.width * rect.width };
}

Point MapView::convertCoordinateToPoint(MapCoordinate coordinate) const
{
    Size size = bounds().size;
    MapRect rect = visibleMapRect();
    if (rect.width <= 0 || rect.height <= 0)
        return {};
    // The inverse of convertPointToCoordinate(): with the same numbers, latitude 47.5 gives (50 -
    // 47.5) / 10 × 200 = 50.
    return { (coordinate.longitude - rect.west) / rect.width * size.width,
        (rect.north() - coordinate.latitude) / rect.height * size.height };
}

void MapView::setShowsUserLocation(bool shows)
{
    m_showsUserLocation = shows;
    updateUserLocationShown();
}

void MapView::setUserLocationCoordinate(MapCoordinate coordinate)
{
    m_userLocation->setCoordinate(coordinate);
    // Set before the update below, which adds the annotation if showing was asked for earlier; a
    // later coordinate is picked up by the layout.
    m_userLocationKnown = true;
    setNeedsLayout();
    updateUserLocationShown();
}

void MapView::updateUserLocationShown()
{
    // Being in m_placed is the test, so repeated calls neither add nor remove twice.
    bool shown = find(m_userLocation.get()) != nullptr;
    bool wanted = m_showsUserLocation && m_userLocationKnown;
    if (wanted && !shown)
        addAnnotation(m_userLocation);
    else if (!wanted && shown)
        removeAnnotation(m_userLocation);
}

std::vector<std::shared_ptr<MapAnnotation>> MapView::annotations() const
{
    std::vector<std::shared_ptr<MapAnnotation>> list;
    for (const auto& placed : m_placed)
        list.push_back(placed.annotation);
    return list;
}

void MapView::addAnnotation(std::shared_ptr<MapAnnotation> annotation)
{
    addAnnotations({ std::move(annotation) });
}

void MapView::addAnnotations(const std::vector<std::shared_ptr<MapAnnotation>>& annotations)
{
    std::vector<std::shared_ptr<MapAnnotationView>> added;
    for (const auto& annotation : annotations) {
        // Views are placed within this loop, so an annotation listed twice in one call is also
        // skipped the second time.
        if (!annotation || find(annotation.get()))
            continue;
        auto view = makeView(annotation);
        view->m_mapView = weakSelf<MapView>();
        m_placed.push_back({ annotation, view });
        addSubview(view);
        // Placed at once, so the view is in position when the delegate hears of it.
        place(*view);
        added.push_back(view);
    }
    if (added.empty())
        return;
    // One call for the whole batch, after all of it is on the map.
    if (auto delegate = m_delegate.lock())
        delegate->didAddAnnotationViews(*this, added);
}

std::shared_ptr<MapAnnotationView> MapView::makeView(const std::shared_ptr<MapAnnotation>& annotation)
{
    std::shared_ptr<MapAnnotationView> view;
    if (auto delegate = m_delegate.lock())
        view = delegate->viewForAnnotation(*this, annotation);
    // The empty identifier keeps a default view out of the reuse pool when it is removed.
    if (!view)
        view = MapAnnotationView::create(annotation, "");
    // A view from the pool still carries its former annotation, and place() reads the coordinate
    // from the view's own.
    view->setAnnotation(annotation);
    return view;
}

void MapView::removeAnnotation(const std::shared_ptr<MapAnnotation>& annotation)
{
    removeAnnotations({ annotation });
}

void MapView::removeAnnotations(const std::vector<std::shared_ptr<MapAnnotation>>& annotations)
{
    for (const auto& annotation : annotations) {
        auto it = std::find_if(m_placed.begin(), m_placed.end(),
            [&](const Placed& placed) { return placed.annotation == annotation; });
        if (it == m_placed.end())
            continue;
        // Holds the view beyond the erase, which destroys the entry.
        auto view = it->view;
        m_placed.erase(it);
        // The selection is dropped without didDeselectAnnotationView, and the view's flag is
        // cleared so that a pooled view does not come back selected.
        if (m_selected.lock() == annotation)
            m_selected.reset();
        view->setSelected(false);
        view->removeFromSuperview();
        view->m_mapView.reset();
        if (!view->reuseIdentifier().empty())
            m_reusePool[view->reuseIdentifier()].push_back(view);
    }
}

std::shared_ptr<MapAnnotationView> MapView::viewForAnnotation(const std::shared_ptr<MapAnnotation>& annotation) const
{
    const Placed* placed = find(annotation.get());
    return placed ? placed->view : nullptr;
}

std::shared_ptr<MapAnnotationView> MapView::dequeueReusableAnnotationView(const std::string& identifier)
{
    auto it = m_reusePool.find(identifier);
    if (it == m_reusePool.end() || it->second.empty())
        return nullptr;
    // Taken out of the pool, so one view is not handed out for two annotations; the last one
    // returned goes first.
    auto view = it->second.back();
    it->second.pop_back();
    return view;
}

void MapView::selectAnnotation(const std::shared_ptr<MapAnnotation>& annotation, bool animated)
{
    const Placed* placed = find(annotation.get());
    if (!placed)
        return;
    // The former selection ends first, so the delegate hears the deselect before the select.
    // Selecting the same annotation again skips this but still tells the delegate.
    if (auto previous = m_selected.lock(); previous && previous != annotation)
        deselectAnnotation(previous, animated);
    auto view = placed->view;
    m_selected = annotation;
    view->setSelected(true);
    if (auto delegate = m_delegate.lock())
        delegate->didSelectAnnotationView(*this, *view);
}

void MapView::deselectAnnotation(const std::shared_ptr<MapAnnotation>& annotation, bool)
{
    const Placed* placed = find(annotation.get());
    if (!placed || !placed->view->isSelected())
        return;
    auto view = placed->view;
    // The flag and m_selected are both cleared before the delegate is told, so it sees the
    // finished state.
    view->setSelected(false);
    if (m_selected.lock() == annotation)
        m_selected.reset();
    if (auto delegate = m_delegate.lock())
        delegate->didDeselectAnnotationView(*this, *view);
}

const MapView::Placed* MapView::find(const MapAnnotation* annotation) const
{
    for (const auto& placed : m_placed) {
        // Compares identity, not content. The result points into m_placed and holds until that
        // list changes.
        if (placed.annotation.get() == annotation)
            return &placed;
    }
    return nullptr;
}

void MapView::place(MapAnnotationView& view) const
{
    if (!view.annotation())
        return;
    Point point = convertCoordinateToPoint(view.annotation()->coordinate());
    // A point at (100, 80) with an offset of (0, -16) puts the centre at (100, 64).
    view.setCenter({ point.x + view.centerOffset().x, point.y + view.centerOffset().y });
}

void MapView::layoutSubviews()
{
    for (const auto& placed : m_placed)
        place(*placed.view);
}

// The zoom whose tiles show the region's span at about their own size.
int MapView::tileZoom() const
{
    double span = m_region.span.longitudeDelta;
    if (span <= 0 || bounds().width() <= 0)
        return 0;
    // A span of 45° over 1024 points makes the world 360 / 45 × 1024 = 8192 points wide, or 32
    // tiles, so zoom 5. Rounding picks the nearest zoom, and draw() stretches the tiles to fit.
    double zoom = std::log2(360 / span * bounds().width() / MapTileSource::kTileSize);
    return std::clamp(static_cast<int>(std::lround(zoom)), 0, MapTileSource::kMaximumZoom);
}

std::vector<MapTileKey> MapView::shownTiles() const
{
    Size size = bounds().size;
    if (size.width <= 0 || size.height <= 0)
        return {};
    int zoom = tileZoom();
    // tileAt() clamps to the tiles of the zoom, so corners beyond the world's edge still give
    // valid numbers.
    auto northWest = MapTileSource::tileAt(convertPointToCoordinate({ 0, 0 }), zoom);
    auto southEast = MapTileSource::tileAt(convertPointToCoordinate({ size.width, size.height }), zoom);
    std::vector<MapTileKey> tiles;
    // Both loops test the limit, so the list stops at kMaximumShownTiles even in the middle of a
    // row, filled from the north.
    for (int y = northWest.y; y <= southEast.y && tiles.size() < kMaximumShownTiles; ++y) {
        for (int x = northWest.x; x <= southEast.x && tiles.size() < kMaximumShownTiles; ++x)
            tiles.push_back({ zoom, x, y });
    }
    return tiles;
}

// The plain map under the pins, tile by tile as each has come; until then the background shows.
// The view keeps the tiles it shows: a shared cache smaller than one view's tiles would otherwise
// fetch them again at every drawing, each arrival asking for the next.
void MapView::draw(DrawingContext& context)
{
    auto& source = MapTileSource::shared();
    std::map<MapTileKey, std::shared_ptr<const Image>> shown;
    for (const auto& key : shownTiles()) {
        auto kept = m_shownTiles.find(key);
        // Asks the source just for tiles not kept from the last drawing. The callback holds the
        // map weakly, so a running fetch does not keep it alive.
        auto tile = kept != m_shownTiles.end() ? std::optional { kept->second }
                                               : source.tile(key, [weak = weakSelf<MapView>()] {
                                                     if (auto self = weak.lock())
                                                         self->setNeedsDisplay();
                                                 });
        if (!tile)
            continue;
        // A null image is kept as well, so a failed tile is not asked for again while it stays in
        // view; one that has not come is left out and asked for at the next drawing.
        const auto& image = shown[key] = *tile;
        if (!image)
            continue;
        Point from = convertCoordinateToPoint(MapTileSource::northWestOf(key));
        // The far corner is the north-west corner of the diagonal neighbour, so adjoining tiles
        // share their edges exactly.
        Point to = convertCoordinateToPoint(MapTileSource::northWestOf({ key.z, key.x + 1, key.y + 1 }));
        context.drawImage(image, { from.x, from.y, to.x - from.x, to.y - from.y });
    }
    // Replacing the map releases the pictures of tiles no longer shown.
    m_shownTiles = std::move(shown);
}

// A map out of sight (its tab or its screen left) keeps no tile pictures, a mebibyte each: the
// tile cache keeps their files, from which the map draws again when it is back.
void MapView::didMoveToWindow()
{
    if (window())
        return;
    m_shownTiles.clear();
    discardDrawing();
}

std::vector<std::string> MapView::debugAttributes() const
{
    char text[96];
    std::snprintf(text, sizeof text, "region=%.5f,%.5f span=%.5f,%.5f", m_region.center.latitude,
        m_region.center.longitude, m_region.span.latitudeDelta, m_region.span.longitudeDelta);
    std::vector<std::string> words { text };
    auto base = View::debugAttributes();
    words.insert(words.end(), base.begin(), base.end());
    return words;
}

} // namespace kit::ui
