#pragma once

// Where the map stand-in gets the picture under its pins: square tiles of 256 pixels in the z/x/y
// numbering of web maps (zoom z splits the Mercator world into 2^z × 2^z tiles, x eastwards
// from 180° W, y southwards from 85.05° N), fetched through UrlConnection from an address template
// and kept in memory up to a bound of tiles and of file bytes, the tiles drawn least recently
// leaving first. A map view keeps the pictures of the tiles it shows itself; the cache only spares
// a pan back or the next map a fetch, so it keeps each tile as the file that came (tens of
// kilobytes, where the picture at scale 2 is a mebibyte) and makes its picture again for a map
// that asks once no view holds it.
//
// Without a template (the default, and in tests that set none) the map has no tiles and shows its
// plain background. Each tile's reply meets a size cap before it is read and a pixel budget before
// it is decoded; a tile that failed is not asked for again until the cache forgets it.

#include "kit/media/Image.h"
#include "kit/ui/MapGeometry.h"

#include <compare>
#include <cstddef>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {
class UrlConnection;
}

namespace kit::ui {

struct MapTileKey {
    int z = 0;
    int x = 0;
    int y = 0;
    auto operator<=>(const MapTileKey&) const = default;
};

class MapTileSource {
public:
    static constexpr int kTileSize = 256;
    static constexpr int kMaximumZoom = 19;
    static constexpr std::size_t kDefaultCachedTiles = 48;
    static constexpr std::size_t kDefaultCachedBytes = 1u << 20;
    // Fetches at once; a tile beyond them is asked for again at the next drawing.
    static constexpr std::size_t kMaximumFetches = 16;
    static constexpr std::uint64_t kMaximumTileBytes = 256u << 10;

    static MapTileSource& shared();

    // "{z}", "{x}" and "{y}" in the template are replaced by the tile's numbers, and "{r}" by "@2x"
    // on a screen of scale 2 or more (tiles of twice the pixels each way); empty: no tiles.
    void setAddressTemplate(std::string addressTemplate);
    const std::string& addressTemplate() const { return m_template; }
    void setCacheLimit(std::size_t tiles);
    // The newest tile stays whatever its size: the map that asked for it draws it next.
    void setCacheByteLimit(std::size_t bytes);
    // Forgets every tile and cancels the fetches (a memory warning, a new test).
    void removeAll();

    // The tile if it has come (no image: it could not be had). Otherwise its fetch starts (once) and
    // the answer is nothing; `arrived` runs on the main run loop when it has come.
    std::optional<std::shared_ptr<const Image>> tile(MapTileKey key, std::function<void()> arrived);
    std::string addressOf(MapTileKey key) const;
    std::size_t cachedCount() const { return m_cache.size(); }
    std::size_t cachedBytes() const { return m_bytes; }

    // The tile holding a coordinate at a zoom, and a tile's north-west corner.
    static MapTileKey tileAt(MapCoordinate coordinate, int zoom);
    static MapCoordinate northWestOf(MapTileKey key);

private:
    struct Cached {
        std::string file; // Empty: the tile could not be had.
        std::weak_ptr<const Image> picture;
        std::list<MapTileKey>::iterator use;
    };
    struct Fetch {
        std::shared_ptr<UrlConnection> connection;
        std::vector<std::function<void()>> waiting;
    };

    void arrive(MapTileKey key, std::string file);
    void keep(MapTileKey key, std::string file);
    std::shared_ptr<const Image> pictureOf(Cached& cached);
    void trimToLimits();

    std::string m_template;
    std::size_t m_limit = kDefaultCachedTiles;
    std::size_t m_byteLimit = kDefaultCachedBytes;
    std::size_t m_bytes = 0;
    std::map<MapTileKey, Cached> m_cache;
    std::list<MapTileKey> m_uses; // Most recent first.
    std::map<MapTileKey, Fetch> m_fetches;
};

} // namespace kit::ui
