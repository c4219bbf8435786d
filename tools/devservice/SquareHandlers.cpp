/*
 * Answers map and shake searches around a member, with places held as longitude, latitude. Demo
 * places are computed from the uid, so a member without a reported position stands at the same
 * spot for the same origin. Shakes live in memory in `m_shakes` under `m_mutex`: `shakeReport`
 * sets the place, and `shakeQuery` needs it and moves a counter on. An empty result from the token
 * gate ends a handler without a reply of its own.
 */
#include "tools/devservice/SquareHandlers.h"

#include "tools/devservice/GeoPlaces.h"
#include "tools/devservice/MemberProfile.h"
#include "tools/devservice/SearchHandlers.h"
#include "tools/devservice/TokenGate.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace devservice {

namespace {

constexpr double KM_PER_DEGREE = 111.2;

kit::Value squareFailure(const char* message)
{
    return { { "code", SquareHandlers::FAILED }, { "msg", message } };
}

} // namespace

void SquareHandlers::install(HostServer& geo)
{
    geo.route("/geo/geoSearchRectangle.php", [this](Exchange& exchange) { areaSearch(exchange); });
    geo.route("/geo/userShakeRpt.php", [this](Exchange& exchange) { shakeReport(exchange); });
    geo.route("/geo/userShakeGet.php", [this](Exchange& exchange) { shakeQuery(exchange); });
    m_broadcasts.install(geo);
}

std::pair<double, double> SquareHandlers::demoPlace(std::int64_t uid, std::pair<double, double> origin)
{
    // Between 0.2 and 1.8 km in steps of 100 m. For uid 5, 185 % 17 = 15 gives 0.2 + 1.5 = 1.7 km.
    return placeAround(uid, origin, 0.2 + double((uid * 37) % 17) / 10);
}

std::pair<double, double> SquareHandlers::demoHome(std::int64_t uid, std::pair<double, double> origin)
{
    return placeAround(uid, origin, SearchHandlers::demoDistance(uid));
}

// The bearing runs clockwise from north and depends on the uid alone. For uid 5, 185 * 27.5 =
// 5087.5 degrees is 14 full turns and 47.5 degrees, so the member stands to the north-east.
std::pair<double, double> SquareHandlers::placeAround(std::int64_t uid, std::pair<double, double> origin,
    double kilometres)
{
    // The members one step of the lists' distances apart (SearchHandlers::demoDistance) turn by the
    // golden angle, so the nearest ones stand all around rather than on one side.
    double bearing = double((uid * 37) % 190) * 27.5 * std::numbers::pi / 180;
    double latitude = origin.second + kilometres * std::cos(bearing) / KM_PER_DEGREE;
    // A degree of longitude shrinks with the cosine of the latitude, to 55.6 km at 60 degrees. The
    // floor of 0.01 keeps the divisor from nearing zero at the poles.
    double perDegree = KM_PER_DEGREE * std::max(0.01, std::cos(origin.second * std::numbers::pi / 180));
    return { origin.first + kilometres * std::sin(bearing) / perDegree, latitude };
}

kit::Value SquareHandlers::mapNode(const Member& member, std::pair<double, double> place) const
{
    return { { "nickname", member.nickname }, { "sex", member.sex },
        { "age", MemberProfile::ageOf(member, m_context.now()) }, { "avatar", m_context.avatarUrl(member) },
        { "education", member.degree }, { "income", member.income }, { "house", member.house }, { "auto", "" },
        { "loc", { { "lat", place.second }, { "lng", place.first } } } };
}

void SquareHandlers::areaSearch(Exchange& exchange)
{
    auto uid = TokenGate::admit(m_context, exchange);
    if (!uid)
        return;
    auto topRight = parsedLoc(exchange.value("topRight"));
    auto bottomLeft = parsedLoc(exchange.value("bottomLeft"));
    if (!topRight || !bottomLeft)
        return exchange.replyJson(squareFailure("topRight and bottomLeft are needed"));
    auto inside = [&](std::pair<double, double> place) {
        return place.first >= bottomLeft->first && place.first <= topRight->first && place.second >= bottomLeft->second
            && place.second <= topRight->second;
    };
    auto middle = std::pair((topRight->first + bottomLeft->first) / 2, (topRight->second + bottomLeft->second) / 2);
    // With the member's own position as origin, moving the map does not move the demo pins; with
    // the middle as origin they go along with the area.
    auto origin = m_context.members.location(*uid).value_or(middle);
    kit::Value node = kit::Value::object();
    for (auto other : m_context.members.uids()) {
        // Once 100 pins are set the remaining uids are passed over, so which members show follows
        // the order of `uids`.
        if (other == *uid || node.size() >= MAX_PINS)
            continue;
        auto member = m_context.members.find(other);
        auto place = m_context.members.location(other).value_or(demoHome(other, origin));
        if (member && inside(place))
            node[std::to_string(other)] = mapNode(*member, place);
    }
    exchange.replyJson({ { "code", 0 }, { "node", node } });
}

void SquareHandlers::shakeReport(Exchange& exchange)
{
    auto uid = TokenGate::admit(m_context, exchange);
    if (!uid)
        return;
    auto place = parsedLoc(exchange.value("loc"));
    if (!place)
        return exchange.replyJson(squareFailure("a loc is needed"));
    {
        std::lock_guard lock(m_mutex);
        // Only the place is replaced. The count of an earlier shake stays, so a new shake goes on
        // to the next member instead of starting over.
        m_shakes[*uid].place = *place;
    }
    exchange.replyJson({ { "code", 0 } });
}

void SquareHandlers::shakeQuery(Exchange& exchange)
{
    auto uid = TokenGate::admit(m_context, exchange);
    if (!uid)
        return;
    if (exchange.value("act") != "nearby")
        return exchange.replyJson(squareFailure("unknown act"));
    // Copied out under the lock, with the count from before the increment; the member lookups then
    // run without holding the mutex.
    std::optional<Shake> shake;
    {
        std::lock_guard lock(m_mutex);
        if (auto found = m_shakes.find(*uid); found != m_shakes.end())
            shake = found->second;
        if (shake)
            ++m_shakes[*uid].count;
    }
    std::vector<std::int64_t> others;
    for (auto other : m_context.members.uids()) {
        if (other != *uid)
            others.push_back(other);
    }
    if (!shake || others.empty())
        return exchange.replyJson(squareFailure("nobody shook nearby"));
    // With three others, the counts 0, 1, 2, 3 pick the indexes 0, 1, 2, 0.
    auto other = others[size_t(shake->count) % others.size()];
    auto member = m_context.members.find(other);
    if (!member)
        return exchange.replyJson(squareFailure("nobody shook nearby"));
    auto place = demoPlace(other, shake->place);
    kit::Value entry = { { "nickname", member->nickname }, { "avatar", m_context.avatarUrl(*member) },
        { "age", MemberProfile::ageOf(*member, m_context.now()) },
        { "dis", std::round(kilometresBetween(shake->place, place) * 10) / 10 }, { "edu", member->degree },
        { "income", member->income }, { "height", member->height }, { "location", member->province },
        { "sublocation", member->city } };
    exchange.replyJson({ { "code", 0 }, { "result", { { std::to_string(other), entry } } } });
}

} // namespace devservice
