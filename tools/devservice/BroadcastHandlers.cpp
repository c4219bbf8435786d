/*
 * Builds one page of nearby album photos afresh for each request: it collects the visible photos
 * of members in range, sorts them by photo id and turns one slice into JSON. No page state is kept
 * between requests, so a photo added meanwhile moves older ones along the pages. The album files
 * are shared with AlbumHandlers, though each uses its own AlbumStore object.
 */
#include "tools/devservice/BroadcastHandlers.h"

#include "tools/devservice/AlbumHandlers.h"
#include "tools/devservice/AlbumStore.h"
#include "tools/devservice/GeoPlaces.h"
#include "tools/devservice/MemberProfile.h"
#include "tools/devservice/SquareHandlers.h"
#include "tools/devservice/TokenGate.h"

#include "kit/foundation/DateFormatter.h"

#include <algorithm>
#include <vector>

namespace devservice {

namespace {

constexpr std::int64_t MINUTES_BETWEEN_POSTS = 47;

// The place follows from the photo id, so a photo keeps it between requests: 100001 % 12 = 5 gives
// the Botanical Garden.
const char* const PLACES[] = { "Riverside Park", "the Central Library", "Harbour Square", "the Old Town Bridge",
    "Maple Street Cafe", "the Botanical Garden", "West Lake Pier", "the Railway Station", "Sunset Hill",
    "the Art Museum", "Market Lane", "the City Stadium" };

struct Post {
    std::int64_t uid = 0;
    std::string pid;
    std::pair<double, double> place;
};

kit::Value failure(const char* message)
{
    return { { "retcode", BroadcastHandlers::FAILED }, { "msg", message } };
}

// Ids are compared as numbers, since as text "99" would rank above "100".
std::int64_t pidNumber(const std::string& pid)
{
    return std::strtoll(pid.c_str(), nullptr, 10);
}

} // namespace

void BroadcastHandlers::install(HostServer& geo)
{
    geo.route("/geo/geoSearchPhoto.php", [this](Exchange& exchange) { broadcasts(exchange); });
}

void BroadcastHandlers::broadcasts(Exchange& exchange)
{
    auto uid = TokenGate::admit(m_context, exchange);
    if (!uid)
        return;
    auto origin = parsedLoc(exchange.value("loc"));
    if (!origin)
        return exchange.replyJson(failure("a loc is needed"));
    const double maxDis = std::max<std::int64_t>(1, exchange.integer("maxDis", 3));
    const auto page = std::max<std::int64_t>(1, exchange.integer("p", 1));
    const auto pageSize = std::clamp<std::int64_t>(exchange.integer("page_num", 10), 1, MAX_PAGE_SIZE);

    AlbumStore albums(m_context.filesDirectory);
    std::vector<Post> posts;
    for (auto poster : m_context.members.uids()) {
        auto place = m_context.members.location(poster).value_or(SquareHandlers::demoPlace(poster, *origin));
        // The asking member stands at the origin itself, so a stored position elsewhere cannot put
        // their own photos out of range.
        if (poster == *uid)
            place = *origin;
        // Tested before seeding and listing, so members out of range cost no drawing and no album
        // access.
        if (kilometresBetween(*origin, place) > maxDis)
            continue;
        // Only the demo members listed here get their photos drawn now: drawing every seeded member's
        // screen-sized photos kept the first answer waiting for seconds.
        if (poster >= AlbumHandlers::FIRST_DEMO_UID && poster < AlbumHandlers::FIRST_DEMO_UID + SEEDED_MEMBERS)
            AlbumHandlers::seedDemoAlbum(m_context, albums, poster);
        for (const auto& entry : albums.list(poster, m_context.now())) {
            if (!entry.pending || poster == *uid)
                posts.push_back({ poster, entry.pid, place });
        }
    }
    std::sort(posts.begin(), posts.end(),
        [](const Post& a, const Post& b) { return pidNumber(a.pid) > pidNumber(b.pid); });

    kit::Value info = kit::Value::array();
    // With 25 posts and 10 per page, page 3 starts at index 20, shows five and has no next page,
    // as 30 < 25 fails. A page past the end gives an empty `info`.
    const auto first = size_t((page - 1) * pageSize);
    const kit::DateFormatter times("yyyy-MM-dd HH:mm:ss");
    for (size_t index = first; index < posts.size() && index < first + size_t(pageSize); ++index) {
        const Post& post = posts[index];
        // A member no longer found is left out without a replacement, so a page can be shorter
        // than asked.
        auto member = m_context.members.find(post.uid);
        if (!member)
            continue;
        // The time comes from the position in the sorted list, not from the upload: index 0 is now
        // and index 10 is 470 minutes earlier, so times fall in step with the order.
        const auto posted = m_context.now() - std::int64_t(index) * MINUTES_BETWEEN_POSTS * 60;
        info.push_back({ { "uid", post.uid }, { "221", m_context.avatarUrl(*member) }, { "3", member->nickname },
            { "2", member->sex }, { "8", MemberProfile::ageOf(*member, m_context.now()) }, { "100", member->province },
            { "101", member->city }, { "addr", PLACES[size_t(pidNumber(post.pid)) % std::size(PLACES)] },
            { "time", times.stringFromDate(kit::Date(double(posted))) }, { "lng", post.place.first },
            { "lat", post.place.second },
            { "url", { { "burl", m_context.fileUrl(AlbumStore::folderOf(post.uid), post.pid + "d.jpg") } } } });
    }
    const bool more = first + size_t(pageSize) < posts.size();
    exchange.replyJson({ { "retcode", 1 }, { "next_p", more ? 1 : 0 }, { "info", info } });
}

} // namespace devservice
