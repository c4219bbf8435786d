/*
 * Serves map tiles from a cache of undecoded files and fetches the missing ones. tile() answers
 * from the cache, joins a running fetch or starts one; the reply goes to arrive(), which stores it
 * through keep() and then runs the waiting callbacks. m_cache, m_uses and m_bytes must change
 * together: a cached key has one node in the use list, and m_bytes is the sum of the file sizes
 * held.
 */
#include "kit/ui/MapTileSource.h"

#include "kit/media/ImageSource.h"
#include "kit/net/UrlConnection.h"
#include "kit/ui/Screen.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kit::ui {

namespace {

constexpr double kTileTimeout = 20;
constexpr double kMercatorLatitudeLimit = 85.0511287798;

std::string replaced(std::string text, std::string_view name, int value)
{
    // The search resumes at the digits just put in, which cannot contain the name, so the loop
    // ends.
    for (auto at = text.find(name); at != std::string::npos; at = text.find(name, at))
        text.replace(at, name.size(), std::to_string(value));
    return text;
}

std::shared_ptr<const Image> decodedTile(std::string_view file)
{
    if (file.empty())
        return nullptr;
    kit::media::ImageBudget budget;
    // A tile drawn for a screen of scale 2 has twice the pixels each way.
    budget.canvasPixels = 4u * MapTileSource::kTileSize * MapTileSource::kTileSize;
    budget.frames = 1;
    // Four bytes a pixel: 4 × 256 × 256 is 262144 pixels, so 1 MiB decoded.
    budget.decodedBytes = budget.canvasPixels * 4;
    budget.fileBytes = MapTileSource::kMaximumTileBytes;
    auto source = kit::media::ImageSource::createFirstFrame(file, 1, budget);
    if (!source || source.value().count() == 0)
        return nullptr;
    return source.value().frame(0).image;
}

} // namespace

MapTileSource& MapTileSource::shared()
{
    static MapTileSource source;
    return source;
}

void MapTileSource::setAddressTemplate(std::string addressTemplate)
{
    // Keys do not name the template, so tiles from the former one would otherwise answer for the
    // new one.
    removeAll();
    m_template = std::move(addressTemplate);
}

void MapTileSource::setCacheLimit(std::size_t tiles)
{
    // At least one, so that the tile keep() has just stored survives the trim.
    m_limit = std::max<std::size_t>(tiles, 1);
    trimToLimits();
}

void MapTileSource::setCacheByteLimit(std::size_t bytes)
{
    m_byteLimit = bytes;
    trimToLimits();
}

void MapTileSource::trimToLimits()
{
    // The byte limit spares the last tile, the count limit is at least one, so the list is not
    // empty here. With the default bytes, four files of 256 KiB fit exactly and a fifth drops the
    // oldest.
    while (m_cache.size() > m_limit || (m_bytes > m_byteLimit && m_cache.size() > 1)) {
        auto oldest = m_cache.find(m_uses.back());
        m_bytes -= oldest->second.file.size();
        m_cache.erase(oldest);
        m_uses.pop_back();
    }
}

void MapTileSource::removeAll()
{
    // Moved out first, so a reply delivered during cancel() finds no fetch in arrive() and cannot
    // change the map being walked.
    auto fetches = std::move(m_fetches);
    for (auto& [key, fetch] : fetches)
        fetch.connection->cancel();
    m_cache.clear();
    m_uses.clear();
    m_bytes = 0;
}

std::string MapTileSource::addressOf(MapTileKey key) const
{
    auto address = replaced(replaced(replaced(m_template, "{z}", key.z), "{x}", key.x), "{y}", key.y);
    if (auto at = address.find("{r}"); at != std::string::npos)
        address.replace(at, 3, Screen::mainScreen().scale() >= 2 ? "@2x" : "");
    return address;
}

std::optional<std::shared_ptr<const Image>> MapTileSource::tile(MapTileKey key, std::function<void()> arrived)
{
    if (m_template.empty())
        return std::nullopt;
    if (auto cached = m_cache.find(key); cached != m_cache.end()) {
        // splice moves the node without invalidating the iterator kept in Cached::use.
        m_uses.splice(m_uses.begin(), m_uses, cached->second.use);
        return pictureOf(cached->second);
    }
    if (auto running = m_fetches.find(key); running != m_fetches.end()) {
        running->second.waiting.push_back(std::move(arrived));
        return std::nullopt;
    }
    if (m_fetches.size() >= kMaximumFetches)
        return std::nullopt;
    UrlRequest request(Url::parse(addressOf(key)));
    request.maximumReplyBytes = kMaximumTileBytes;
    request.timeoutInterval = kTileTimeout;
    request.totalTimeoutInterval = kTileTimeout;
    request.handlesCookies = false;
    auto& fetch = m_fetches[key];
    fetch.waiting.push_back(std::move(arrived));
    fetch.connection =
        UrlConnection::sendAsynchronousRequest(std::move(request), [this, key](const Result<UrlReply>& reply) {
            // A failure or another status becomes an empty file, which is cached too and so stops
            // further requests.
            bool came = reply && reply.value().response.statusCode == 200;
            arrive(key, came ? reply.value().data : std::string());
        });
    return std::nullopt;
}

void MapTileSource::arrive(MapTileKey key, std::string file)
{
    auto found = m_fetches.find(key);
    if (found == m_fetches.end())
        return;
    // The fetch is removed and the tile stored before the callbacks run, so one that calls tile()
    // at once gets the cached answer.
    auto waiting = std::move(found->second.waiting);
    m_fetches.erase(found);
    keep(key, std::move(file));
    for (auto& arrived : waiting) {
        if (arrived)
            arrived();
    }
}

void MapTileSource::keep(MapTileKey key, std::string file)
{
    m_bytes += file.size();
    // The key must not be cached already, or its old node would stay in m_uses; tile() ensures
    // this by fetching uncached keys only.
    m_uses.push_front(key);
    m_cache[key] = Cached { std::move(file), {}, m_uses.begin() };
    trimToLimits();
}

// The picture is made when a map draws the tile, not when its file comes: a map gone by then
// leaves only the file.
std::shared_ptr<const Image> MapTileSource::pictureOf(Cached& cached)
{
    if (auto picture = cached.picture.lock())
        return picture;
    auto picture = decodedTile(cached.file);
    if (!picture) { // Not a picture we read: nothing to keep, and not asked for again.
        m_bytes -= cached.file.size();
        cached.file = {};
    }
    cached.picture = picture;
    return picture;
}

MapTileKey MapTileSource::tileAt(MapCoordinate coordinate, int zoom)
{
    double tiles = std::ldexp(1.0, zoom);
    double latitude = std::clamp(coordinate.latitude, -kMercatorLatitudeLimit, kMercatorLatitudeLimit)
        * std::numbers::pi / 180;
    // At zoom 1 the world is 2 × 2 tiles, and latitude 0, longitude 0 gives x = 1, y = 1.
    // Longitude 180 gives x = 2, which is clamped to 1.
    double x = (coordinate.longitude + 180) / 360 * tiles;
    double y = (1 - std::log(std::tan(latitude) + 1 / std::cos(latitude)) / std::numbers::pi) / 2 * tiles;
    auto clamped = [tiles](double value) { return static_cast<int>(std::clamp(std::floor(value), 0.0, tiles - 1)); };
    return { zoom, clamped(x), clamped(y) };
}

MapCoordinate MapTileSource::northWestOf(MapTileKey key)
{
    double tiles = std::ldexp(1.0, key.z);
    // Also takes x or y one past the last tile, as MapView::draw() needs for far corners: at zoom
    // 1, x = 2 gives longitude 180.
    double longitude = key.x / tiles * 360 - 180;
    double latitude = std::atan(std::sinh(std::numbers::pi * (1 - 2 * key.y / tiles))) * 180 / std::numbers::pi;
    return { latitude, longitude };
}

} // namespace kit::ui
