/*
 * Exercises a map view through its region, its annotations and its touches, and the zoom
 * arithmetic separately as plain functions. The fixture's map is 200 x 100 points over 2 degrees
 * of longitude and 1 of latitude, so 100 points are one degree both ways and expected values can
 * be worked out by hand. A recording delegate writes each callback as a short string, and tests
 * compare the whole list, which checks order and absence as well as presence. Tests clear that
 * list after their setup, and run a layout pass after moving the map before they read pin
 * positions. Touch tests put the map under a root view and send fingers through a dispatcher.
 */
#include "kit/ui/MapView.h"
#include "kit/foundation/RunLoop.h"
#include "kit/media/Image.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/MapTileSource.h"
#include "kit/ui/MapZoom.h"
#include "kit/ui/TouchDispatcher.h"

#include <gtest/gtest.h>

#include <array>

using namespace kit::ui;

namespace {

// Delegate that logs callbacks in the order they arrive and supplies the pin views. Its strings
// are compared literally by the tests, so changing a wording here means changing the expectations
// too.
class MapRecorder : public MapViewDelegate {
public:
    std::vector<std::string> events;
    std::shared_ptr<kit::ui::Image> pinImage;

    std::shared_ptr<MapAnnotationView> viewForAnnotation(MapView& map,
        const std::shared_ptr<MapAnnotation>& annotation) override
    {
        // Annotations of other kinds, such as the user's location, get no view from here and leave
        // no "made" or "reused" entry.
        if (annotation->kind() != MapAnnotationKind::Custom)
            return nullptr;
        auto view = map.dequeueReusableAnnotationView("member");
        // Logged before the fallback below fills in the view, since a null view is the only sign
        // that the reuse queue had nothing to give.
        events.push_back(view ? "reused " + annotation->title() : "made " + annotation->title());
        if (!view)
            view = MapAnnotationView::create(annotation, "member");
        view->setPinImage(pinImage);
        // Read after the pin image is set, because the offset depends on the view's height. With
        // the 20 x 30 image it is -15, which lifts the centre so that the bottom edge rests on the
        // coordinate.
        view->setCenterOffset({ 0, -view->bounds().size.height / 2 });
        return view;
    }
    void regionWillChange(MapView&, bool animated) override { events.push_back(animated ? "will animated" : "will"); }
    void regionDidChange(MapView&, bool animated) override { events.push_back(animated ? "did animated" : "did"); }
    void didAddAnnotationViews(MapView&, const std::vector<std::shared_ptr<MapAnnotationView>>& views) override
    {
        events.push_back("added " + std::to_string(views.size()));
    }
    void didSelectAnnotationView(MapView&, MapAnnotationView& view) override
    {
        events.push_back("selected " + view.annotation()->title());
    }
    void didDeselectAnnotationView(MapView&, MapAnnotationView& view) override
    {
        events.push_back("deselected " + view.annotation()->title());
    }
};

// The uid becomes the title, which is what the recorder prints, so a pin made with "12" shows up
// as "made 12" or "selected 12".
std::shared_ptr<MapAnnotation> member(const std::string& uid, MapCoordinate coordinate)
{
    auto annotation = MapAnnotation::create(MapAnnotationKind::Custom, coordinate);
    annotation->setTitle(uid);
    return annotation;
}

struct MapViewTest : ::testing::Test {
    kit::testing::UiPlatformReset platform;
    std::shared_ptr<MapView> map = MapView::create({ 0, 0, 200, 100 });
    std::shared_ptr<MapRecorder> recorder = std::make_shared<MapRecorder>();

    void SetUp() override
    {
        recorder->pinImage = std::make_shared<kit::ui::Image>(20, 30);
        // Set before the delegate is attached, so that this first region change leaves no entries
        // and each test starts with an empty log.
        map->setRegion({ { 30, 120 }, { 1, 2 } }, false);
        map->setDelegate(recorder);
    }
};

} // namespace

// Screen y grows downwards while latitude grows upwards, so y is subtracted from the north edge.
// Point (50, 75) gives longitude 119 + 50 / 200 x 2 = 119.5 and latitude 30.5 - 75 / 100 x 1 =
// 29.75. Each pair is checked in both directions.
TEST_F(MapViewTest, pointsAndCoordinatesFollowTheRegion)
{
    struct Case {
        Point point;
        MapCoordinate coordinate;
    } cases[] = {
        { { 200, 0 }, { 30.5, 121 } }, // top right
        { { 0, 100 }, { 29.5, 119 } }, // bottom left
        { { 100, 50 }, { 30, 120 } },  // centre
        { { 50, 75 }, { 29.75, 119.5 } },
    };
    for (const auto& c : cases) {
        MapCoordinate coordinate = map->convertPointToCoordinate(c.point);
        EXPECT_DOUBLE_EQ(coordinate.latitude, c.coordinate.latitude);
        EXPECT_DOUBLE_EQ(coordinate.longitude, c.coordinate.longitude);
        Point back = map->convertCoordinateToPoint(c.coordinate);
        EXPECT_NEAR(back.x, c.point.x, 1e-9);
        EXPECT_NEAR(back.y, c.point.y, 1e-9);
    }
    // The rectangle is given by its west and south edges, then width and height in degrees: 120 -
    // 1 and 30 - 0.5.
    EXPECT_EQ(map->visibleMapRect(), (MapRect { 119, 29.5, 2, 1 }));
}

TEST_F(MapViewTest, regionChangesAreReportedAndPansMoveAgainstTheFinger)
{
    map->setRegion({ { 31, 121 }, { 0, 0 } }, true);
    // Both entries are there as soon as the call returns, even for an animated change; no run loop
    // is turned in between.
    EXPECT_EQ(recorder->events, (std::vector<std::string> { "will animated", "did animated" }));
    EXPECT_EQ(map->region().span, (MapSpan { 1, 2 })) << "a span that is not positive keeps the current one";

    recorder->events.clear();
    map->panBy({ 100, -50 }); // finger to the right and up: the map shows more of the west and south
    EXPECT_EQ(recorder->events, (std::vector<std::string> { "will", "did" }));
    // 100 points to the right are one degree, taking the centre from 121 to 120; 50 points up are
    // half a degree, taking it from 31 to 30.5.
    EXPECT_DOUBLE_EQ(map->centerCoordinate().longitude, 120);
    EXPECT_DOUBLE_EQ(map->centerCoordinate().latitude, 30.5);

    // Switching scrolling off stops panBy itself, not just the finger gesture.
    map->setScrollEnabled(false);
    map->panBy({ 100, 0 });
    EXPECT_DOUBLE_EQ(map->centerCoordinate().longitude, 120);
}

// Edges that only touch do not count: the searched rectangle ends at 10 + 2 = 12, where the third
// case begins. Each pair is also asked the other way round, since the answer must not depend on
// which rectangle is asked.
TEST_F(MapViewTest, rectanglesIntersectOnlyWhenTheyOverlap)
{
    MapRect searched { 10, 10, 2, 2 };
    struct Case {
        MapRect other;
        bool intersects;
    } cases[] = {
        { { 11, 11, 2, 2 }, true },                              // partly overlapping
        { { 10.5, 10.5, 0.5, 0.5 }, true },                      // inside
        { { 12, 10, 2, 2 }, false },                             // sharing the east edge
        { { 20, 20, 1, 1 }, false }, { { 10, 5, 2, 2 }, false }, // below
    };
    for (const auto& c : cases) {
        EXPECT_EQ(searched.intersects(c.other), c.intersects) << c.other.west << "," << c.other.south;
        EXPECT_EQ(c.other.intersects(searched), c.intersects);
    }
}

TEST_F(MapViewTest, annotationViewsComeFromTheDelegateStandOnTheirPointAndAreReused)
{
    auto first = member("12", { 30, 120 });
    auto second = member("34", { 30.5, 121 });
    map->addAnnotations({ first, second });
    // A view is asked for per annotation, in the order given, and the added views are then
    // reported once as a group.
    EXPECT_EQ(recorder->events, (std::vector<std::string> { "made 12", "made 34", "added 2" }));

    auto view = map->viewForAnnotation(first);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->superview().get(), map.get());
    // The pin's bottom edge stands on the point.
    EXPECT_EQ(view->frame(), (Rect { 90, 20, 20, 30 }));

    map->setCenterCoordinate({ 30, 121 }, false);
    // Moving the centre one degree east shifts the pin 100 points left, from x 90 to -10. The
    // frame is read after this pass, which brings pins to their new places.
    map->layoutIfNeeded();
    EXPECT_EQ(view->frame(), (Rect { -10, 20, 20, 30 }));

    recorder->events.clear();
    map->removeAnnotation(first);
    EXPECT_FALSE(view->superview());
    EXPECT_EQ(map->annotations().size(), 1u);
    map->addAnnotation(member("56", { 30, 121 }));
    // Removing the first pin put its view up for reuse, so the next annotation takes it instead of
    // a new one. The check below confirms it is the very same object.
    EXPECT_EQ(recorder->events, (std::vector<std::string> { "reused 56", "added 1" }));
    EXPECT_EQ(map->viewForAnnotation(map->annotations().back()), view);
}

// Two conditions must both hold, the switch and a known position. Here the switch comes first, so
// the annotation has to appear when the position arrives, and it must leave again when the switch
// goes off.
TEST_F(MapViewTest, userLocationShowsOnlyWhenAskedForAndKnown)
{
    map->setShowsUserLocation(true);
    EXPECT_TRUE(map->annotations().empty()) << "no position given yet";
    map->setUserLocationCoordinate({ 30.1, 120.1 });
    ASSERT_EQ(map->annotations().size(), 1u);
    EXPECT_EQ(map->annotations()[0]->kind(), MapAnnotationKind::UserLocation);
    EXPECT_EQ(map->annotations()[0]->coordinate(), (MapCoordinate { 30.1, 120.1 }));
    map->setShowsUserLocation(false);
    EXPECT_TRUE(map->annotations().empty());
}

TEST_F(MapViewTest, tappingAPinSelectsItAndOneAnnotationIsSelectedAtATime)
{
    auto root = View::create({ 0, 0, 200, 100 });
    // The dispatcher starts from the root view, so the map has to be in its tree for touches to
    // find the pin.
    root->addSubview(map);
    auto first = member("12", { 30, 120 });
    auto second = member("34", { 29.75, 119.5 });
    map->addAnnotations({ first, second });
    recorder->events.clear();

    TouchDispatcher touches { root };
    // Inside the first pin's view, which covers x 90 to 110 and y 20 to 50, but 10 points above
    // its coordinate: the pin's picture takes the tap, not just its foot.
    touches.touchesBegan({ { 100, 40 } });
    touches.touchesEnded();
    EXPECT_EQ(recorder->events, (std::vector<std::string> { "selected 12" }));
    EXPECT_EQ(map->selectedAnnotation(), first);

    map->selectAnnotation(second, false);
    // The old selection is reported as ended before the new one begins, so a delegate does not see
    // two pins selected at once.
    EXPECT_EQ(recorder->events, (std::vector<std::string> { "selected 12", "deselected 12", "selected 34" }));
    EXPECT_FALSE(map->viewForAnnotation(first)->isSelected());

    // Removing the selected annotation must also clear the selection, or the map would go on
    // naming a pin it no longer has.
    map->removeAnnotation(second);
    EXPECT_FALSE(map->selectedAnnotation());
}

// The coordinate under `from` before the zoom must lie under `to` after it. For factor 2 about
// (20, 80), the held place is latitude 29.7, longitude 119.2. The new span is 0.5 by 1, so the
// north edge is 29.7 + 0.8 x 0.5 = 30.1, the west edge 119.2 - 0.1 x 1 = 119.1, and the centre
// (29.85, 119.6).
TEST(MapZoomTest, theHeldPlaceStaysUnderItsPointAndTheSpanScalesByTheFactor)
{
    MapRegion region { { 30, 120 }, { 1, 2 } };
    Size size { 200, 100 };
    // Works out the place under a point from the region alone, so the check does not rely on the
    // map view's own conversion.
    auto coordinateAt = [&size](const MapRegion& shown, Point point) {
        MapRect rect = MapRect::fromRegion(shown);
        return MapCoordinate { rect.north() - point.y / size.height * rect.height,
            rect.west + point.x / size.width * rect.width };
    };
    struct Case {
        double factor;
        Point from, to;
    } cases[] = {
        { 2, { 100, 50 }, { 100, 50 } },                                 // about the centre: the centre stays
        { 2, { 20, 80 }, { 20, 80 } },                                   // about a corner's neighbourhood
        { 0.5, { 150, 10 }, { 150, 10 } }, { 1, { 0, 0 }, { 50, -20 } }, // a pan
        { 1.5, { 40, 40 }, { 60, 70 } },                                 // a pinch whose fingers also move
    };
    for (const auto& c : cases) {
        auto zoomed = MapZoom::zoomed(region, size, c.factor, c.from, c.to);
        auto held = coordinateAt(region, c.from), shown = coordinateAt(zoomed, c.to);
        EXPECT_NEAR(shown.latitude, held.latitude, 1e-12) << c.factor;
        EXPECT_NEAR(shown.longitude, held.longitude, 1e-12) << c.factor;
        EXPECT_DOUBLE_EQ(zoomed.span.latitudeDelta, 1 / c.factor);
        EXPECT_DOUBLE_EQ(zoomed.span.longitudeDelta, 2 / c.factor);
    }
}

// The span is divided by the factor, and the factor is trimmed until the result fits. Zooming 90
// degrees of longitude by 0.1 would give 900, so it stops at 360, which is factor 0.25; 90 degrees
// of latitude stop at 180, which is 0.5. A span already past a limit gets 1 in that direction
// rather than being pulled back, and a zero factor or zero span also gives 1, so that nothing
// divides by zero.
TEST(MapZoomTest, theFactorStopsAtTheWorldAndAtTheClosestTilesAtTheirOwnSize)
{
    double closest = MapZoom::closestLongitudeSpan(256);
    EXPECT_DOUBLE_EQ(closest, 360.0 / (1 << MapTileSource::kMaximumZoom));
    struct Case {
        MapSpan span;
        double factor, allowed;
    } cases[] = {
        { { 1, 2 }, 2, 2 },
        { { 1, 2 }, 0.25, 0.25 },
        { { 10, 90 }, 0.1, 0.25 },        // out to the world's longitudes
        { { 90, 10 }, 0.1, 0.5 },         // ... or its latitudes, whichever comes first
        { { 1, 4 * closest }, 8, 4 },     // in to the closest tiles
        { { 1, closest / 2 }, 2, 1 },     // already closer: no further
        { { 1, closest / 2 }, 0.5, 0.5 }, // ... but back out
        { { 200, 400 }, 0.5, 1 },         // beyond the world: no further out
        { { 200, 400 }, 2, 2 },
        { { 1, 2 }, 0, 1 }, // no spread, no zoom
        { { 0, 0 }, 2, 1 },
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(MapZoom::allowedFactor(c.span, 256, c.factor), c.allowed)
            << c.span.latitudeDelta << "," << c.span.longitudeDelta << " x" << c.factor;
}

// The fingers start 40 points apart around (80, 50) and end 80 apart around (90, 60), so the
// factor is 2 and the midpoint moves by (10, 10). The last two flags of the call allow scrolling
// and zooming in that order. Fingers that start on one point have a spread of 0, which cannot be
// divided by, so the factor falls back to 1 while the pan still applies.
TEST(MapZoomTest, twoFingersCarryTheMapByTheirMidpointAndScaleItByTheirSpread)
{
    MapRegion region { { 30, 120 }, { 1, 2 } };
    Size size { 200, 100 };
    std::array<Point, 2> before { Point { 60, 50 }, Point { 100, 50 } }, now { Point { 50, 60 }, Point { 130, 60 } };
    auto both = MapZoom::pinched(region, size, before, now, true, true);
    EXPECT_EQ(both, MapZoom::zoomed(region, size, 2, { 80, 50 }, { 90, 60 }));
    EXPECT_EQ(MapZoom::pinched(region, size, before, now, true, false),
        MapZoom::zoomed(region, size, 1, { 80, 50 }, { 90, 60 }))
        << "without zooming the fingers only pan";
    EXPECT_EQ(MapZoom::pinched(region, size, before, now, false, true),
        MapZoom::zoomed(region, size, 2, { 100, 50 }, { 100, 50 }))
        << "without scrolling the map zooms about its centre";
    EXPECT_EQ(MapZoom::pinched(region, size, { Point { 80, 50 }, Point { 80, 50 } }, now, true, true),
        MapZoom::zoomed(region, size, 1, { 80, 50 }, { 90, 60 }))
        << "fingers that started together give no scale";
}

TEST_F(MapViewTest, aPinchZoomsAboutItsMidpointWithThePinsOnTheirPlaces)
{
    auto root = View::create({ 0, 0, 200, 100 });
    root->addSubview(map);
    auto pin = member("12", { 30.25, 120.5 });
    map->addAnnotation(pin);
    recorder->events.clear();
    MapCoordinate underMidpoint = map->convertPointToCoordinate({ 100, 50 });

    TouchDispatcher touches { root };
    // The first finger comes down on the pin (its foot at 150,25), the other across the map's
    // centre from it; they spread to twice their distance about the centre. The pinch moves the
    // map and selects nothing.
    ASSERT_EQ(map->viewForAnnotation(pin)->center(), (Point { 150, 10 }));
    // The fingers start 100 across and 80 down from each other and end 200 and 160 apart, with
    // their midpoint at (100, 50) throughout, so the whole gesture is a pure zoom by 2.
    touches.touchesBegan({ { 150, 10 }, { 50, 90 } });
    touches.touchesMoved({ { 175, -10 }, { 25, 110 } });
    touches.touchesMoved({ { 200, -30 }, { 0, 130 } });
    touches.touchesEnded();

    // Two moves but a single pair: the region change is reported per gesture, not per touch event.
    EXPECT_EQ(recorder->events, (std::vector<std::string> { "will", "did" }));
    EXPECT_FALSE(map->selectedAnnotation());
    EXPECT_NEAR(map->region().span.latitudeDelta, 0.5, 1e-12) << "the fingers spread to twice their distance";
    EXPECT_NEAR(map->region().span.longitudeDelta, 1, 1e-12);
    MapCoordinate stayed = map->convertPointToCoordinate({ 100, 50 });
    EXPECT_NEAR(stayed.latitude, underMidpoint.latitude, 1e-12);
    EXPECT_NEAR(stayed.longitude, underMidpoint.longitude, 1e-12);
    map->layoutIfNeeded();
    // The pin's foot on its place: twice as far from the midpoint as before.
    auto pinView = map->viewForAnnotation(pin);
    // Undoes the offset, which is -15 in y, to get from the view's centre to the point the pin
    // stands on. That point began 50 right and 25 above the midpoint, so after the zoom it is 100
    // right and 50 above, at (200, 0).
    Point foot { pinView->center().x, pinView->center().y - pinView->centerOffset().y };
    Point place = map->convertCoordinateToPoint(pin->coordinate());
    EXPECT_NEAR(foot.x, place.x, 1e-9);
    EXPECT_NEAR(foot.y, place.y, 1e-9);
    EXPECT_NEAR(foot.x, 200, 1e-9);
    EXPECT_NEAR(foot.y, 0, 1e-9);
}

TEST_F(MapViewTest, aDoubleTapZoomsInAboutItsPointOnlyWhereZoomingIsOn)
{
    auto root = View::create({ 0, 0, 200, 100 });
    root->addSubview(map);
    TouchDispatcher touches { root };
    auto tap = [&touches](Point point) {
        touches.touchesBegan({ point });
        touches.touchesEnded();
    };
    MapCoordinate tapped = map->convertPointToCoordinate({ 40, 30 });

    tap({ 40, 30 });
    EXPECT_EQ(map->region().span, (MapSpan { 1, 2 })) << "one tap does nothing";
    EXPECT_TRUE(recorder->events.empty());
    // The second tap lands slightly off the first, which shows that small drift still counts as a
    // double tap and that the zoom is held about the second point. Two points right are 0.02
    // degrees of longitude, and one point down is 0.01 of latitude.
    tap({ 42, 31 });
    EXPECT_EQ(recorder->events, (std::vector<std::string> { "will animated", "did animated" }));
    EXPECT_DOUBLE_EQ(map->region().span.latitudeDelta, 0.5);
    EXPECT_DOUBLE_EQ(map->region().span.longitudeDelta, 1);
    MapCoordinate stayed = map->convertPointToCoordinate({ 42, 31 });
    EXPECT_NEAR(stayed.latitude, tapped.latitude - 0.01, 1e-12) << "the place under the second tap stays";
    EXPECT_NEAR(stayed.longitude, tapped.longitude + 0.02, 1e-12);

    tap({ 42, 31 }); // A third tap is the first of the next double tap.
    EXPECT_DOUBLE_EQ(map->region().span.longitudeDelta, 1);
    tap({ 42, 31 });
    EXPECT_DOUBLE_EQ(map->region().span.longitudeDelta, 0.5);

    // Moves the clock on so that the taps before it cannot pair with those after it; the two that
    // follow form a double tap of their own and are ignored because zooming is off.
    kit::RunLoop::main().advance(1);
    map->setZoomEnabled(false);
    tap({ 40, 30 });
    tap({ 40, 30 });
    EXPECT_DOUBLE_EQ(map->region().span.longitudeDelta, 0.5);
}

// Forty doublings run well past either limit, so the span must stop exactly at the bound instead
// of overshooting. The map's span is twice as wide as it is tall, so on the way out 360 degrees of
// longitude and 180 of latitude are reached together.
TEST_F(MapViewTest, zoomingStopsAtTheClosestTilesAndAtTheWholeWorld)
{
    for (int i = 0; i < 40; ++i)
        map->zoomBy(2, { 100, 50 });
    EXPECT_DOUBLE_EQ(map->region().span.longitudeDelta, MapZoom::closestLongitudeSpan(200));
    EXPECT_EQ(map->tileZoom(), MapTileSource::kMaximumZoom);
    for (int i = 0; i < 40; ++i)
        map->zoomBy(0.5, { 100, 50 });
    EXPECT_DOUBLE_EQ(map->region().span.longitudeDelta, 360);
    EXPECT_EQ(map->tileZoom(), 0);

    recorder->events.clear();
    map->zoomBy(0.5, { 100, 50 });
    EXPECT_TRUE(recorder->events.empty()) << "a zoom that changes nothing tells nothing";
}
