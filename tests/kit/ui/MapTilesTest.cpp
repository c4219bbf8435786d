// The plain map under the map stand-in's pins: which tiles a region asks for, how they are drawn,
// kept and bounded.

#include "kit/media/Image.h"
#include "kit/media/ImageEncoder.h"
#include "kit/testing/FakeTransport.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/DrawingContext.h"
#include "kit/ui/MapTileSource.h"
#include "kit/ui/MapView.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

#include <set>

using namespace kit::ui;
using kit::testing::FakeReply;

namespace {

std::string tilePng()
{
    Image image(MapTileSource::kTileSize, MapTileSource::kTileSize, 1,
        std::vector<std::uint8_t>(4u * MapTileSource::kTileSize * MapTileSource::kTileSize, 180));
    return kit::media::ImageEncoder::pngRepresentation(image);
}

struct MapTilesTest : ::testing::Test {
    kit::testing::UiPlatformReset platform;
    kit::testing::FakeTransport fake;
    std::shared_ptr<MapView> map = MapView::create({ 0, 0, 320, 400 });
    // The span of longitude that shows zoom 15's tiles at their size in a view 320 points wide.
    static constexpr double kZoom15Span = 360.0 * 320 / 256 / 32768;

    void SetUp() override
    {
        MapTileSource::shared().setAddressTemplate("http://tiles.test/tiles/{z}/{x}/{y}.png");
        fake.respondWith(
            [png = tilePng()](const kit::testing::FakeRequest&) { return FakeReply::bytes(png, "image/png"); });
        map->setRegion({ { 31.2304, 121.4737 }, { kZoom15Span, kZoom15Span } }, false);
    }
    void TearDown() override
    {
        MapTileSource::shared().setAddressTemplate("");
        MapTileSource::shared().setCacheLimit(MapTileSource::kDefaultCachedTiles);
        MapTileSource::shared().setCacheByteLimit(MapTileSource::kDefaultCachedBytes);
    }
    // The tiles asked for since the last call, as "z/x/y".
    std::set<std::string> fetched()
    {
        std::set<std::string> paths;
        auto requests = fake.requests();
        for (auto request = requests.begin() + static_cast<long>(seen); request != requests.end(); ++request)
            paths.insert(request->path.substr(std::string("/tiles/").size()));
        seen = requests.size();
        return paths;
    }
    static std::vector<draw::DrawImage> tilesIn(const DrawingContext& context)
    {
        std::vector<draw::DrawImage> tiles;
        for (const auto& command : context.commands()) {
            if (const auto* image = std::get_if<draw::DrawImage>(&command))
                tiles.push_back(*image);
        }
        return tiles;
    }
    static std::vector<std::weak_ptr<const Image>> picturesIn(const std::vector<draw::DrawImage>& tiles)
    {
        std::vector<std::weak_ptr<const Image>> pictures;
        for (const auto& tile : tiles)
            pictures.emplace_back(tile.image);
        return pictures;
    }
    std::vector<draw::DrawImage> drawnTilePictures()
    {
        DrawingContext context(map->bounds());
        map->draw(context);
        return tilesIn(context);
    }
    std::vector<Rect> drawnTiles()
    {
        std::vector<Rect> tiles;
        for (const auto& tile : drawnTilePictures())
            tiles.push_back(tile.rect);
        return tiles;
    }
    void settle() { kit::RunLoop::main().runUntilIdle(); }

    std::size_t seen = 0;
};

} // namespace

TEST(MapTileNumbers, followTheWebMapScheme)
{
    struct Case {
        MapCoordinate coordinate;
        int zoom;
        MapTileKey tile;
    };
    const Case cases[] = {
        { { 51.5, -0.12 }, 0, { 0, 0, 0 } },
        { { 0.001, 0.001 }, 1, { 1, 1, 0 } },
        { { -0.001, -0.001 }, 1, { 1, 0, 1 } },
        { { 89.9, -180 }, 3, { 3, 0, 0 } }, // Beyond the Mercator limit: the top row.
        { { -89.9, 179.999 }, 3, { 3, 7, 7 } },
    };
    for (const auto& [coordinate, zoom, tile] : cases)
        EXPECT_EQ(MapTileSource::tileAt(coordinate, zoom), tile) << coordinate.latitude << "," << coordinate.longitude;
    auto corner = MapTileSource::northWestOf({ 2, 2, 2 });
    EXPECT_NEAR(corner.latitude, 0, 1e-9);
    EXPECT_NEAR(corner.longitude, 0, 1e-9);
}

TEST_F(MapTilesTest, theRegionShownAsksForItsTilesAtItsZoomAndDrawsThemEdgeToEdge)
{
    EXPECT_TRUE(drawnTiles().empty()); // Nothing has come yet: the background shows.
    auto asked = fetched();
    EXPECT_EQ(map->tileZoom(), 15);
    EXPECT_GE(asked.size(), 4u);
    EXPECT_LE(asked.size(), 9u); // A 320 × 400 view over 256-point tiles.
    for (const auto& tile : asked)
        EXPECT_TRUE(tile.starts_with("15/")) << tile;
    auto centre = MapTileSource::tileAt(map->centerCoordinate(), 15);
    EXPECT_TRUE(asked.contains("15/" + std::to_string(centre.x) + "/" + std::to_string(centre.y) + ".png"));

    settle();
    auto tiles = drawnTiles();
    ASSERT_EQ(tiles.size(), asked.size());
    double west = 1e9, north = 1e9, east = -1e9, south = -1e9;
    for (const auto& tile : tiles) {
        EXPECT_NEAR(tile.width(), 256, 1);
        west = std::min(west, tile.minX());
        north = std::min(north, tile.minY());
        east = std::max(east, tile.maxX());
        south = std::max(south, tile.maxY());
    }
    EXPECT_LE(west, 0);
    EXPECT_LE(north, 0);
    EXPECT_GE(east, 320);
    EXPECT_GE(south, 400);
    EXPECT_TRUE(fetched().empty()); // Drawn again from memory.
}

TEST_F(MapTilesTest, panAndZoomAskOnlyForTilesNotKeptAndTheCacheStaysWithinItsBound)
{
    drawnTiles();
    settle();
    auto first = fetched();
    map->panBy({ -300, 0 }); // The finger drags the map west: tiles to the east come in.
    drawnTiles();
    auto panned = fetched();
    EXPECT_FALSE(panned.empty());
    for (const auto& tile : panned)
        EXPECT_FALSE(first.contains(tile)) << tile;

    map->setRegion({ map->centerCoordinate(), { kZoom15Span / 2, kZoom15Span / 2 } }, false);
    EXPECT_EQ(map->tileZoom(), 16);
    MapTileSource::shared().setCacheLimit(3);
    drawnTiles();
    settle();
    EXPECT_LE(MapTileSource::shared().cachedCount(), 3u);
    for (const auto& tile : fetched())
        EXPECT_TRUE(tile.starts_with("16/")) << tile;
}

// A walk across the map passes far more tiles than the cache's bytes hold: it keeps the newest
// within them, while the map still draws everything it shows without asking again.
TEST_F(MapTilesTest, theCacheStaysWithinItsBytesWhileTheMapKeepsWhatItShows)
{
    const auto tileBytes = tilePng().size();
    const auto limit = 5 * tileBytes;
    MapTileSource::shared().setCacheByteLimit(limit);
    std::size_t asked = 0;
    for (int step = 0; step < 8; ++step) {
        map->panBy({ -300, 0 });
        drawnTiles();
        settle();
        asked += fetched().size();
        EXPECT_LE(MapTileSource::shared().cachedBytes(), limit);
    }
    ASSERT_GT(asked * tileBytes, limit);
    EXPECT_GE(drawnTiles().size(), 4u);
    EXPECT_TRUE(fetched().empty());

    MapTileSource::shared().setCacheByteLimit(tileBytes / 2); // Below one tile: the newest stays.
    EXPECT_EQ(MapTileSource::shared().cachedCount(), 1u);
    EXPECT_EQ(MapTileSource::shared().cachedBytes(), tileBytes);
}

// Once no map shows a tile, only its file stays: the next map over the same place draws it again
// without a fetch, from a picture made anew.
TEST_F(MapTilesTest, aTileNoMapShowsKeepsItsFileAndNotItsPicture)
{
    drawnTiles();
    settle();
    auto asked = fetched();
    auto pictures = picturesIn(drawnTilePictures());
    ASSERT_EQ(pictures.size(), asked.size());
    auto region = map->region();
    map = MapView::create({ 0, 0, 320, 400 });
    for (const auto& picture : pictures)
        EXPECT_TRUE(picture.expired());
    EXPECT_LE(MapTileSource::shared().cachedBytes(), asked.size() * tilePng().size());

    map->setRegion(region, false);
    EXPECT_EQ(drawnTiles().size(), asked.size());
    EXPECT_TRUE(fetched().empty());
}

// A map whose tab or screen is left lets go of its tile pictures, and draws them again from the
// kept files when it is back.
TEST_F(MapTilesTest, aMapOutOfSightKeepsNoTilePictures)
{
    auto window = Window::create({ 0, 0, 320, 568 });
    window->addSubview(map);
    window->layoutIfNeeded();
    settle();
    window->layoutIfNeeded();
    auto asked = fetched();
    ASSERT_NE(map->lastDrawing(), nullptr);
    auto pictures = picturesIn(tilesIn(*map->lastDrawing()));
    ASSERT_EQ(pictures.size(), asked.size());

    map->removeFromSuperview();
    settle();
    for (const auto& picture : pictures)
        EXPECT_TRUE(picture.expired());

    window->addSubview(map);
    window->layoutIfNeeded();
    ASSERT_NE(map->lastDrawing(), nullptr);
    EXPECT_EQ(tilesIn(*map->lastDrawing()).size(), pictures.size());
    EXPECT_TRUE(fetched().empty());
}

TEST_F(MapTilesTest, aTileTooLargeOrNotAPictureIsNeitherDrawnNorAskedForAgain)
{
    fake.respondWith([](const kit::testing::FakeRequest& request) {
        if (request.path.ends_with("0.png") || request.path.ends_with("2.png") || request.path.ends_with("4.png"))
            return FakeReply::bytes(std::string(MapTileSource::kMaximumTileBytes + 1, 'x'), "image/png");
        return FakeReply::bytes("<html>not a tile</html>", "text/html");
    });
    drawnTiles();
    settle();
    auto asked = fetched();
    EXPECT_FALSE(asked.empty());
    EXPECT_TRUE(drawnTiles().empty());
    EXPECT_TRUE(fetched().empty());
}

TEST(MapTilesOff, withoutAnAddressTheMapAsksForNothing)
{
    kit::testing::UiPlatformReset platform;
    kit::testing::FakeTransport fake;
    auto map = MapView::create({ 0, 0, 320, 400 });
    map->setRegion({ { 31.2304, 121.4737 }, { 0.01, 0.01 } }, false);
    DrawingContext context(map->bounds());
    map->draw(context);
    kit::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(fake.requests().empty());
    EXPECT_TRUE(context.drawingCommands().empty());
}
