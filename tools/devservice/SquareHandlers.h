#pragma once

// The location features of the square on the second API host, for the member of the login `token`
// (a `uid` that is not that member's is refused by the token gate).
//
// `/geo/geoSearchRectangle.php` lists the other members whose position lies between the corners
// `topRight` and `bottomLeft` (`{"lng":..,"lat":..}`), at most MAX_PINS, as `code` 0 and a `node`
// keyed by uid text (`nickname`, `sex`, `age`, `avatar`, `education`, `income`, `house`, `auto`
// and `loc`). A member without a reported position stands at its demo home: a fixed bearing by uid at
// the distance the member lists show for it, from the searcher's own last position or, without one,
// from the middle of the area.
// `/geo/userShakeRpt.php` records a shake at `loc`; `/geo/userShakeGet.php` with `act=nearby`
// answers, as `result`, one member who shook near the member's last shake (in turn one of the
// others at their demo places close around it), with `dis` in kilometres. Without a shake on record
// it answers `code` 1, as it does a missing `loc` or a wrong `act`.
// The photo broadcasts nearby are BroadcastHandlers'.

#include "tools/devservice/BroadcastHandlers.h"
#include "tools/devservice/Exchange.h"
#include "tools/devservice/HostServer.h"
#include "tools/devservice/ServiceContext.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

namespace devservice {

class SquareHandlers {
public:
    static constexpr int FAILED = 1;
    static constexpr size_t MAX_PINS = 100;

    explicit SquareHandlers(ServiceContext& context)
        : m_context(context)
        , m_broadcasts(context)
    {
    }

    void install(HostServer& geo);

    // Longitude and latitude of `uid` placed around `origin` (longitude, latitude), close by: where a
    // member shook or took a photo near the asker.
    static std::pair<double, double> demoPlace(std::int64_t uid, std::pair<double, double> origin);
    // Where `uid` stands on the map around `origin`: as far as the member lists say the member is
    // (`SearchHandlers::demoDistance`), so that a pin stands where its distance says.
    static std::pair<double, double> demoHome(std::int64_t uid, std::pair<double, double> origin);

private:
    static std::pair<double, double> placeAround(std::int64_t uid, std::pair<double, double> origin, double kilometres);

    struct Shake {
        std::pair<double, double> place; // Longitude, latitude.
        int count = 0;
    };

    void areaSearch(Exchange& exchange);
    void shakeReport(Exchange& exchange);
    void shakeQuery(Exchange& exchange);
    kit::Value mapNode(const Member& member, std::pair<double, double> place) const;

    ServiceContext& m_context;
    std::mutex m_mutex;
    std::map<std::int64_t, Shake> m_shakes;
    BroadcastHandlers m_broadcasts;
};

} // namespace devservice
