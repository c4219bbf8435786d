#pragma once

// The members recommended after a sent mail, on the second API host:
//
//   1  /geo/MemberRecommendation.php  uid, clientid, channelid, ver,
//                                     infos=[2,3,5,6,104,105,100,101,221,232], location (3 after the
//                                     compose screen, 2 otherwise), count=6, token
//
// The reply's `data` holds members with `uid`, `posid` (the tracking text a greeting sends back)
// and `info`, profile field codes to values.

#include "Mail/MailRequests.h"

#include "kit/foundation/Value.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zelmora {

class UserInfo;

struct RecommendUsersRequester {
    uint32_t uid = 0;
    std::string token;
    uint32_t clientID = 0;
    uint32_t channelID = 1;
    std::string appVer;

    static RecommendUsersRequester current();
};

struct RecommendUsersReply {
    int retcode = 0;
    std::vector<std::shared_ptr<UserInfo>> members;

    // `today` is the current year and month-day as "MMdd"; a member is one year younger while
    // today's month-day sorts before the birthday's. A member without a birth year has age 0.
    static RecommendUsersReply read(const kit::Value& reply, int year, const std::string& today);
};

class RecommendUsersRequests {
public:
    static constexpr uint32_t CATALOG_RECOMMEND = 1;
    static constexpr uint32_t COMPOSE_ENTRANCE = 107;

    static MailRequest recommendUsers(const RecommendUsersRequester& requester, uint32_t come_from);
};

} // namespace zelmora
