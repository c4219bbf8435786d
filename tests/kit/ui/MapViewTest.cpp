#include "kit/ui/MapView.h"
#include "kit/media/Image.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/TouchDispatcher.h"

#include <gtest/gtest.h>

using namespace kit::ui;

namespace {

class MapRecorder : public MapViewDelegate {
public:
    std::vector<std::string> events;
    std::shared_ptr<kit::ui::Image> pinImage;

    std::shared_ptr<MapAnnotationView> viewForAnnotation(MapView& map,
        const std::shared_ptr<MapAnnotation>& annotation) override
    {
        if (annotation->kind() != MapAnnotationKind::Custom)
            return nullptr;
        auto view = map.dequeueReusableAnnotationView("member");
        events.push_back(view ? "reused " + annotation->title() : "made " + annotation->title());
        if (!view)
            view = MapAnnotationView::create(annotation, "member");
        view->setPinImage(pinImage);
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
        map->setRegion({ { 30, 120 }, { 1, 2 } }, false);
        map->setDelegate(recorder);
    }
};

} // namespace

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
    EXPECT_EQ(map->visibleMapRect(), (MapRect { 119, 29.5, 2, 1 }));
}

TEST_F(MapViewTest, regionChangesAreReportedAndPansMoveAgainstTheFinger)
{
    map->setRegion({ { 31, 121 }, { 0, 0 } }, true);
    EXPECT_EQ(recorder->events, (std::vector<std::string> { "will animated", "did animated" }));
    EXPECT_EQ(map->region().span, (MapSpan { 1, 2 })) << "a span that is not positive keeps the current one";

    recorder->events.clear();
    map->panBy({ 100, -50 }); // finger to the right and up: the map shows more of the west and south
    EXPECT_EQ(recorder->events, (std::vector<std::string> { "will", "did" }));
    EXPECT_DOUBLE_EQ(map->centerCoordinate().longitude, 120);
    EXPECT_DOUBLE_EQ(map->centerCoordinate().latitude, 30.5);

    map->setScrollEnabled(false);
    map->panBy({ 100, 0 });
    EXPECT_DOUBLE_EQ(map->centerCoordinate().longitude, 120);
}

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
    EXPECT_EQ(recorder->events, (std::vector<std::string> { "made 12", "made 34", "added 2" }));

    auto view = map->viewForAnnotation(first);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->superview().get(), map.get());
    // The pin's bottom edge stands on the point.
    EXPECT_EQ(view->frame(), (Rect { 90, 20, 20, 30 }));

    map->setCenterCoordinate({ 30, 121 }, false);
    map->layoutIfNeeded();
    EXPECT_EQ(view->frame(), (Rect { -10, 20, 20, 30 }));

    recorder->events.clear();
    map->removeAnnotation(first);
    EXPECT_FALSE(view->superview());
    EXPECT_EQ(map->annotations().size(), 1u);
    map->addAnnotation(member("56", { 30, 121 }));
    EXPECT_EQ(recorder->events, (std::vector<std::string> { "reused 56", "added 1" }));
    EXPECT_EQ(map->viewForAnnotation(map->annotations().back()), view);
}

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
    root->addSubview(map);
    auto first = member("12", { 30, 120 });
    auto second = member("34", { 29.75, 119.5 });
    map->addAnnotations({ first, second });
    recorder->events.clear();

    TouchDispatcher touches { root };
    touches.touchesBegan({ { 100, 40 } });
    touches.touchesEnded();
    EXPECT_EQ(recorder->events, (std::vector<std::string> { "selected 12" }));
    EXPECT_EQ(map->selectedAnnotation(), first);

    map->selectAnnotation(second, false);
    EXPECT_EQ(recorder->events, (std::vector<std::string> { "selected 12", "deselected 12", "selected 34" }));
    EXPECT_FALSE(map->viewForAnnotation(first)->isSelected());

    map->removeAnnotation(second);
    EXPECT_FALSE(map->selectedAnnotation());
}
