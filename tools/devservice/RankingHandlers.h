#pragma once

// Charm ranks and impression tags on the main API host, "/app.php":
//   action=giftsystem&fun=charmbang  page `page` of `pagenum` members of sex `sex` ranked by charm
//       for period `type` (3 today, 2 this week, 1 all time): {"retcode": 1, "datafinish": 0|1,
//       "rank", "selfcharm" (the asker, rank 0 when not ranked), "qrank", "qcharm" (member `q_uid`,
//       when not 0), "data": [{"uid", "3", "2", "221", "charm"}]}. Other giftsystem calls go to
//       the gift records.
//   action=impress&fun=spshow  four members, each with one impression: {"retcode": 1, "list":
//       [{"uid", "avatar", "impid", "desc"}]}
//   action=impress&fun=title   the impression tags for the asker's sex and language `lang`:
//       {"retcode": 1, "title": [{"id", "desc"}]}
//   action=impress&fun=list    the members carrying tag `impid`, `count` a page from position `p`:
//       {"retcode": 1, "num", "p" (where the next page starts), "list": [{"uid", "3", "2", "5",
//       "6", "104", "114", "112", "221", "100", "101", "105", "dyyx" (tag ids)}]}; an unknown tag -1
// Charm values and a member's tags are fixed for a member (and a period), so pages stay stable.

#include "tools/devservice/HostServer.h"
#include "tools/devservice/ServiceContext.h"

#include <cstdint>
#include <string>
#include <vector>

namespace devservice {

class RankingHandlers {
public:
    static constexpr int UNKNOWN_TAG = -1;

    explicit RankingHandlers(ServiceContext& context)
        : m_context(context)
    {
    }

    // After the gift handlers, whose giftsystem calls it keeps answering.
    void install(HostServer& api);

    // The tags describing members of sex `sex` ("m" or "f").
    static const std::vector<std::string>& tagsFor(const std::string& sex);
    // The ids of the tags member `uid` carries, three of 1 to 12.
    static std::vector<int> tagsOf(std::int64_t uid);
    static int charmOf(std::int64_t uid, std::int64_t period);

private:
    struct Ranked {
        int charm = 0;
        std::int64_t uid = 0;
    };

    void charmRanking(Exchange& exchange);
    void impress(Exchange& exchange);
    void samples(Exchange& exchange, std::int64_t asker);
    void titles(Exchange& exchange, std::int64_t asker);
    void carriers(Exchange& exchange, std::int64_t asker);
    std::vector<Ranked> ranking(const std::string& sex, std::int64_t period);
    std::string sexOf(std::int64_t uid);

    ServiceContext& m_context;
};

} // namespace devservice
