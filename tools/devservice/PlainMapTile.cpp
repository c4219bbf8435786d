/*
 * Paints one map tile from arithmetic alone, with no map data behind it. png checks the tile
 * numbers, TileArea turns them into a rectangle in Mercator metres, and the draw functions paint
 * their layers over it, later ones covering earlier ones. Streets and rivers lie at fixed places
 * in metres, and parks and names follow from mixed, a hash of grid indexes, so tiles drawn
 * separately agree on the town without shared state. Layers join in as the zoom grows, from bare
 * land below zoom 9 to names from zoom 13.
 */
#include "tools/devservice/PlainMapTile.h"

#include "kit/graphics/Color.h"
#include "kit/graphics/Font.h"
#include "kit/media/ImageContext.h"
#include "kit/media/ImageEncoder.h"
#include "kit/media/Path.h"
#include "kit/media/TextMeasurer.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace devservice {

using kit::ui::Color;
using kit::ui::Point;

namespace {

// The length of the equator in Web Mercator metres. The world is a square of this width with (0,
// 0) at its centre, so coordinates run from -20037508.343 to 20037508.343.
constexpr double kWorldMetres = 40075016.686;
constexpr double kHalfWorld = kWorldMetres / 2;
constexpr double kBlock = 160;         // Between two streets.
constexpr int kBlocksPerMainRoad = 5;  // A main road every fifth street.
constexpr double kRiverSpacing = 7000; // Between two rivers, north to south.
constexpr double kRiverWidth = 140;

const Color kLand = Color::rgb255(242, 239, 233);
const Color kPark = Color::rgb255(205, 232, 181);
const Color kWater = Color::rgb255(170, 211, 240);
const Color kStreet = Color::rgb255(255, 255, 255);
const Color kMainRoad = Color::rgb255(252, 224, 150);
const Color kRoadEdge = Color::rgb255(225, 205, 160);
const Color kName = Color::rgb255(96, 92, 86);
const Color kParkName = Color::rgb255(70, 120, 60);

constexpr std::array kRoadNames { "Maple", "Harbour", "Station", "Lantern", "Orchard", "Willow", "Garden", "Market",
    "Bridge", "Cedar", "Sunrise", "Mill", "Chestnut", "Meadow", "Lake", "Temple" };
constexpr std::array kParkNames { "Willow Park", "Lotus Garden", "Riverside Park", "Plum Garden", "Heron Park",
    "Bamboo Park" };

// Hashes a pair of grid indexes to a number that looks random but is the same on every call.
// Negative indexes, west or south of the centre, are fine because the conversion to unsigned
// wraps. The order of the arguments matters: (i, j) and (j, i) give different hashes. Changing a
// constant rearranges the parks and renames the roads.
std::uint32_t mixed(std::int64_t a, std::int64_t b)
{
    auto h = static_cast<std::uint64_t>(a) * 0x9E3779B97F4A7C15ull
        ^ (static_cast<std::uint64_t>(b) + 0x632BE59BD9B4E019ull);
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 29;
    return static_cast<std::uint32_t>(h);
}

// Whether the 2 × 2 blocks from (i, j) on are a park.
bool isPark(std::int64_t i, std::int64_t j)
{
    return mixed(i, j) % 13 == 0;
}

// The two waves move a river at most 260 + 110 = 370 metres from its base line. drawRivers relies
// on that limit for its reach.
double riverCentre(double x, std::int64_t river)
{
    return static_cast<double>(river) * kRiverSpacing + 260 * std::sin(x / 1100 + static_cast<double>(river))
        + 110 * std::sin(x / 370);
}

// One tile: metres to the tile's pixels and back.
class TileArea {
public:
    // At zoom z the world is 256 * 2^z pixels wide. Tile 1/1/0 has 78271.5 metres to a pixel, so
    // it starts at west 0 and runs from north 20037508 down to south 0. The members are
    // initialised in the order of their declaration, and east and south need west, north and
    // metresPerPixel before them.
    TileArea(int z, int x, int y)
        : zoom(z)
        , metresPerPixel(kWorldMetres / (PlainMapTile::kSize * std::ldexp(1.0, z)))
        , west(x * PlainMapTile::kSize * metresPerPixel - kHalfWorld)
        , north(kHalfWorld - y * PlainMapTile::kSize * metresPerPixel)
        , east(west + PlainMapTile::kSize * metresPerPixel)
        , south(north - PlainMapTile::kSize * metresPerPixel)
    {
    }
    double px(double metresX) const { return (metresX - west) / metresPerPixel; }
    // Metres grow northwards but pixels grow downwards, hence the swapped difference.
    double py(double metresY) const { return (north - metresY) / metresPerPixel; }
    // Widths in metres, never thinner than a hairline.
    double width(double metres, double least) const { return std::max(least, metres / metresPerPixel); }

    int zoom;
    double metresPerPixel;
    double west, north, east, south;
};

void drawParks(kit::ui::ImageContext& context, const TileArea& area)
{
    double cell = 2 * kBlock;
    context.setFillColor(kPark);
    // Starting from floor takes in a park that the west or south edge cuts, also for negative
    // coordinates, where a cast alone would round towards zero and miss it.
    for (auto i = static_cast<std::int64_t>(std::floor(area.west / cell)); i * cell < area.east; ++i) {
        for (auto j = static_cast<std::int64_t>(std::floor(area.south / cell)); j * cell < area.north; ++j) {
            // The rectangle starts at (j + 1) * cell because its top is the park's northern side.
            if (isPark(i, j))
                context.fillRect({ area.px(i * cell), area.py((j + 1) * cell), cell / area.metresPerPixel,
                    cell / area.metresPerPixel });
        }
    }
}

// Streets every `spacing` metres both ways, as bands `metres` wide (edged when `edge` is set).
void drawStreets(kit::ui::ImageContext& context, const TileArea& area, double spacing, double metres,
    const Color& colour, const Color* edge)
{
    // At zoom 11 a pixel is about 76 metres, so a 22-metre main road would be 0.3 pixels wide; it
    // is held at 1.
    double width = area.width(metres, 1);
    auto band = [&](bool across, double at) {
        if (across)
            return kit::ui::Rect { 0, area.py(at) - width / 2, PlainMapTile::kSize, width };
        return kit::ui::Rect { area.px(at) - width / 2, 0, width, PlainMapTile::kSize };
    };
    // All edges are painted before all fills, so the fills run through at crossings and no edge
    // line cuts across a road. Without an edge colour the loop starts at pass 1, and the null
    // pointer is not read.
    for (int pass = edge ? 0 : 1; pass < 2; ++pass) {
        context.setFillColor(pass == 0 ? *edge : colour);
        double grow = pass == 0 ? 1 : 0;
        for (double x = std::floor(area.west / spacing) * spacing; x <= area.east; x += spacing)
            context.fillRect(band(false, x).insetBy(-grow, -grow));
        for (double y = std::floor(area.south / spacing) * spacing; y <= area.north; y += spacing)
            context.fillRect(band(true, y).insetBy(-grow, -grow));
    }
}

void drawRivers(kit::ui::ImageContext& context, const TileArea& area)
{
    // A river can touch the tile although its base line is outside: it swings up to 370 metres and
    // is 70 metres wide to each side, 440 in all. This reach of 540 covers that.
    double reach = 400 + kRiverWidth;
    context.setFillColor(kWater);
    for (auto river = static_cast<std::int64_t>(std::floor((area.south - reach) / kRiverSpacing));
         river * kRiverSpacing <= area.north + reach; ++river) {
        std::vector<Point> outline;
        // A tile is 32 of these 8-pixel steps wide, so neighbouring tiles take the river's bend at
        // the same places along their common edge. The extra step on each side puts the river's
        // cut ends outside the picture.
        double step = 8 * area.metresPerPixel;
        for (double x = area.west - step; x <= area.east + step; x += step)
            outline.push_back({ area.px(x), area.py(riverCentre(x, river) + kRiverWidth / 2) });
        // The southern bank is walked back from east to west, so that the points form one closed
        // ring around the water.
        for (double x = area.east + step; x >= area.west - step; x -= step)
            outline.push_back({ area.px(x), area.py(riverCentre(x, river) - kRiverWidth / 2) });
        context.fillPath(kit::ui::Path::polygon(outline));
    }
}

// A name drawn only where it fits the tile whole: the next tile draws it where it fits there.
void drawName(kit::ui::ImageContext& context, const std::string& name, Point centre, const kit::ui::Font& font,
    const Color& colour)
{
    auto size = kit::ui::TextMeasurer::sizeOfText(name, font);
    Point origin { centre.x - size.width / 2, centre.y - size.height / 2 };
    if (origin.x < 2 || origin.y < 2 || origin.x + size.width > PlainMapTile::kSize - 2
        || origin.y + size.height > PlainMapTile::kSize - 2)
        return;
    // A mostly opaque white plate keeps the name readable over roads and water.
    context.setFillColor(Color::white(1, 0.75));
    context.fillRect({ origin.x - 2, origin.y, size.width + 4, size.height });
    context.setFillColor(colour);
    context.drawText(name, origin, font);
}

void drawNames(kit::ui::ImageContext& context, const TileArea& area)
{
    auto font = kit::ui::Font::systemFont(area.zoom >= 17 ? 12 : 10);
    double mainSpacing = kBlock * kBlocksPerMainRoad;
    for (double y = std::floor(area.south / mainSpacing) * mainSpacing; y <= area.north; y += mainSpacing) {
        // Rounding to the nearest whole number keeps the index right when the division gives
        // something like 2.9999.
        auto road = static_cast<std::int64_t>(std::llround(y / mainSpacing));
        for (double x = std::floor(area.west / mainSpacing) * mainSpacing; x <= area.east; x += mainSpacing) {
            auto crossing = static_cast<std::int64_t>(std::llround(x / mainSpacing));
            if (area.zoom < 15 && (crossing + road) % 3 != 0)
                continue; // Far out, fewer names: they would cover the roads.
            // The name depends only on the road's own index, so an east-west road keeps its name
            // along its whole length and on every zoom. It is set midway between two crossings,
            // 400 metres from each.
            std::string name = std::string(kRoadNames[mixed(road, 7) % kRoadNames.size()]) + " Road";
            drawName(context, name, { area.px(x + mainSpacing / 2), area.py(y) }, font, kName);
        }
    }
    if (area.zoom < 15)
        return;
    double cell = 2 * kBlock;
    for (auto i = static_cast<std::int64_t>(std::floor(area.west / cell)); i * cell < area.east; ++i) {
        for (auto j = static_cast<std::int64_t>(std::floor(area.south / cell)); j * cell < area.north; ++j) {
            if (isPark(i, j))
                drawName(context, kParkNames[mixed(j, i) % kParkNames.size()],
                    { area.px((i + 0.5) * cell), area.py((j + 0.5) * cell) }, font, kParkName);
        }
    }
}

} // namespace

std::string PlainMapTile::png(int z, int x, int y, int scale)
{
    // The zoom is tested first, which keeps the shifts by z in range. At zoom 2 the valid x and y
    // are 0 to 3.
    if (z < 0 || z > 19 || x < 0 || y < 0 || x >= (1 << z) || y >= (1 << z) || scale < 1 || scale > 2)
        return {};
    TileArea area(z, x, y);
    kit::ui::ImageContext context({ kSize, kSize }, true, scale);
    context.setFillColor(kLand);
    context.fillRect({ 0, 0, kSize, kSize });
    // The order of the layers matters: rivers cover the small streets, main roads are painted over
    // the rivers like bridges, and names come last so that nothing hides them.
    if (z >= 13)
        drawParks(context, area);
    if (z >= 14)
        drawStreets(context, area, kBlock, 10, kStreet, nullptr);
    if (z >= 9)
        drawRivers(context, area);
    if (z >= 11)
        drawStreets(context, area, kBlock * kBlocksPerMainRoad, 22, kMainRoad, &kRoadEdge);
    if (z >= 13)
        drawNames(context, area);
    return kit::media::ImageEncoder::pngRepresentation(*context.takeImage());
}

} // namespace devservice
