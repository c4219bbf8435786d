#pragma once

// The daily fate search on the main API host, "/app.php" with action=fateFindBack:
//   fun=findfate     today's fate, once a day per member: a member of the other sex with a photo who
//                    was no fate of this week yet {"retcode": 1, "uid", "pal_time", "datasrc",
//                    "person_info"}; when all of them were, a recommendation {"seven": 1, "uid",
//                    "person_info"}; without any member of the other sex {"retcode": -1}; a second
//                    search on the same day {"retcode": -2}
//   fun=listfate     this week's fates {"retcode": 1, "uids": {uid: record with "pal_time"}}; a
//                    member who never searched finds two fates of the past days, so the list is not
//                    bare; {"retcode": -1} when there is nobody
//   fun=discardfate  gives up a fate (discarduid): it leaves the week's list
// and today's quick matches, "/match/match_today.php" (num): members of the other sex
//   {"retcode": 1, "userinfo": {uid: profile}}.
// Records are profiles keyed by field codes, "6" holding the age. The service forgets it all when
// it stops.

#include "tools/devservice/HostServer.h"
#include "tools/devservice/ServiceContext.h"

#include <cstdint>
#include <map>
#include <vector>

namespace devservice {

class FateFindHandlers {
public:
    static constexpr int NOBODY = -1;
    static constexpr int ALREADY_USED = -2;

    explicit FateFindHandlers(ServiceContext& context)
        : m_context(context)
    {
    }

    void install(HostServer& api);

private:
    struct Fate {
        std::int64_t uid = 0;
        std::int64_t palTime = 0;
    };

    void fateFindBack(Exchange& exchange);
    void findFate(Exchange& exchange, std::int64_t uid);
    void listFate(Exchange& exchange, std::int64_t uid);
    void discardFate(Exchange& exchange, std::int64_t uid);
    void todayMatches(Exchange& exchange);
    std::vector<std::int64_t> partnersOf(std::int64_t uid);
    std::vector<Fate>& weekOf(std::int64_t uid);
    kit::Value record(std::int64_t uid);

    ServiceContext& m_context;
    std::map<std::int64_t, std::int64_t> m_lastSearchDay; // Member -> day number of the last search.
    std::map<std::int64_t, std::vector<Fate>> m_weeks;
};

} // namespace devservice
