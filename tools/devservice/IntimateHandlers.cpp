/*
 * Answers a member's request for encounters with meetings computed from the stored member list.
 * The asker's stored place, or the demo place when there is none, is the centre; each listed
 * member gets a position, street and time from its place in the list, not from recorded movements.
 */
#include "tools/devservice/IntimateHandlers.h"

#include "tools/devservice/GeoPlaces.h"
#include "tools/devservice/MemberProfile.h"
#include "tools/devservice/MemberStore.h"
#include "tools/devservice/TokenGate.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace devservice {

namespace {

// Short, as a street fits in its tag with "nearby" after it.
constexpr const char* kStreets[] = { "Harbour St", "Elm Street", "Station Sq", "Riverside", "Maple Ave", "Market St" };

} // namespace

void IntimateHandlers::install(HostServer& geo)
{
    geo.route("/geo/notifynew.php", [this](Exchange& exchange) { encounters(exchange); });
}

void IntimateHandlers::encounters(Exchange& exchange)
{
    auto uid = TokenGate::admit(m_context, exchange);
    if (!uid)
        return;
    const auto [longitude, latitude] = m_context.members.location(*uid).value_or(kDemoPlace);
    // A missing or non-numeric maxDis reads as 0 and is raised to 0.1; values above 2.0 are cut to
    // 2.0.
    const double maxDis = std::clamp(std::atof(exchange.value("maxDis").c_str()), 0.1, 2.0);
    kit::Value node = kit::Value::object();
    int listed = 0;
    for (auto other : m_context.members.uids()) {
        auto member = m_context.members.find(other);
        if (!member || other == *uid || member->avatarFile.empty())
            continue;
        // Spread within maxDis of the asker, a little further for each, the latest first.
        const double offset = maxDis * 0.008 * double(listed + 1) / ENCOUNTERS;
        // `listed` is still the zero-based position here. With maxDis 1.0 the first member lies
        // about 0.00133 degrees off and the sixth 0.008; their times are 45 minutes and 4.5 hours
        // ago. Positions 2 and 5 get an empty street.
        node[std::to_string(other)] = { { "3", member->nickname }, { "100", member->province }, { "101", member->city },
            { "104", member->degree }, { "105", member->marriage }, { "114", member->income },
            { "221", m_context.avatarUrl(*member) }, { "service", kit::Value::array() }, { "lat", latitude + offset },
            { "lng", longitude - offset },
            { "street", listed % 3 == 2 ? "" : kStreets[size_t(listed) % std::size(kStreets)] },
            { "112", member->height }, { "6", MemberProfile::ageOf(*member, m_context.now()) },
            { "intimate", 1 + (other % 5) }, { "ts", m_context.now() - 2700 * std::int64_t(listed + 1) } };
        if (++listed == ENCOUNTERS)
            break;
    }
    exchange.replyJson({ { "code", 0 }, { "num", listed }, { "node", node } });
}

} // namespace devservice
