#pragma once

// The requests of the list of members who came near:
//
//   1  second host GET /geo/notifynew.php                 uid, maxDis (km, one decimal), token
//   2  main host   GET /msg/dosend_more.php               from, to ({0:'<uid>',1:'<uid>'}), token,
//                                                         clientid=11, src=2
//   3  second host GET /geo/geoSearchDefaultCondition.php uid, token, p, loc ({"lng":..,"lat":..})
//   4  main host   GET /msg/send.php                      the mail permission: from, to, token,
//                                                         clientid=11, lang, src, lang
//
// Every text value goes in escaped as one parameter value. Replies are read once into the structs
// below; members come out as UserInfo in the order the screen lists them.

#include "Fate/FateRequests.h"

#include "kit/foundation/ValueFwd.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zelmora {

class UserInfo;

struct IntimateReply {
    int code = 0; // Not 0: the service could not answer.
    int num = 0;
    std::vector<std::shared_ptr<UserInfo>> members; // The latest encounter first.

    static IntimateReply read(const kit::Value& reply);
};

struct NearReply {
    int code = 0; // Negative: refused.
    int num = 0;
    std::vector<std::shared_ptr<UserInfo>> members; // Nearest first when `byDistance`, else as given.

    static NearReply read(const kit::Value& reply, bool byDistance);
};

class IntimateRequests {
public:
    static constexpr uint32_t CATALOG_INTIMATE = 1;
    static constexpr uint32_t CATALOG_GROUP_MAIL = 2;
    static constexpr uint32_t CATALOG_NEAR_SEARCH = 3;
    static constexpr uint32_t CATALOG_MAIL_PERMISSION = 4;

    // The distance setting "alertdis" in kilometres: "2" 0.5, "1" 1.0, anything else 2.0.
    static double maxDisFor(const kit::Value& alertdis);
    static std::string locText(double longitude, double latitude);
    static std::string recipientList(const std::vector<std::string>& uids);

    static FateRequest intimateMembers(const FateRequester& requester, double maxDis);
    static FateRequest groupMail(const FateRequester& requester, const std::vector<std::string>& uids);
    static FateRequest nearSearch(const FateRequester& requester, int page, const std::string& loc);
    static FateRequest mailPermission(const FateRequester& requester, uint32_t to, uint32_t src);
};

} // namespace zelmora
