#pragma once

// The charm ranking, GET /app.php on the API host with action=giftsystem&fun=charmbang: one page of
// ten members ranked for a period ("type" 3 today, 2 this week, 1 all time), a sex and a province,
// with the ranks of the asking member ("rank", "selfcharm") and of the member the ranking was
// opened for ("qrank", "qcharm", asked for by "q_uid"). "datafinish" 1 says no page follows.

#include "Fate/FateRequests.h"

#include "kit/foundation/ValueFwd.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zelmora {

class UserInfo;

struct CharmQuery {
    int page = 1;
    int timeType = 3;
    int sexType = 0; // 0 ranks men, any other value women.
    std::string countryKey;
    uint32_t scanUid = 0;
};

// A rank and charm value as the reply gives them for a member.
struct CharmStanding {
    int32_t rank = -1; // -1 unranked; lower values read as -1.
    std::string charm;
};

struct CharmReply {
    int retcode = 0;
    bool dataFinished = false;
    std::optional<CharmStanding> own;    // Only when the reply has "rank".
    std::optional<CharmStanding> viewed; // Only when the reply has "qrank".
    std::vector<std::shared_ptr<UserInfo>> members;

    static CharmReply read(const kit::Value& reply);
};

class CharmRequests {
public:
    static constexpr uint32_t CATALOG_RANKING = 1;
    static constexpr int kPageSize = 10;

    static FateRequest charmRanking(const FateRequester& requester, const CharmQuery& query);
};

} // namespace zelmora
