#pragma once

// The requests of the daily fate search, all GET on the API host, /app.php, action=fateFindBack:
//
//   1  fun=findfate     today's fate: uid, token
//   1  fun=listfate     this week's fates: uid, token
//   -  fun=discardfate  give up a found fate: uid, discarduid, token (sent by the assistant, whose
//                       reply nobody reads)
//
// A fate member comes as a record keyed by profile codes; FateMemberRecord turns it into a member.

#include "kit/foundation/ValueFwd.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zelmora {

class THttpAsyncAction;
class THttpAsyncActionDelegate;
class UserInfo;

struct FindFateRequester {
    uint32_t uid = 0;
    std::string token;

    static FindFateRequester current();
};

struct FindFateRequest {
    std::string url;
    std::string parameters;
    uint32_t catalog = 0;

    std::shared_ptr<THttpAsyncAction> action(std::weak_ptr<THttpAsyncActionDelegate> delegate) const;
};

class FateMemberRecord {
public:
    // The member of `record` (texts empty and numbers 0 when missing) with the given id.
    static std::shared_ptr<UserInfo> read(const kit::Value& record, uint32_t uid);
    // "yyyy-MM-dd hh:mm" in the device's zone; no text for 0.
    static std::string fateDate(int64_t palTime);
};

// The search's answer. `seven` other than -1 offers a recommended member whatever the retcode.
struct FindFateReply {
    static constexpr int FOUND = 1;
    static constexpr int NOBODY = -1;
    static constexpr int ALREADY_USED = -2;

    int seven = -1;
    int retcode = -1;

    bool isRecommendation() const { return seven != -1; }
    static FindFateReply read(const kit::Value& reply);
};

struct WeekFateReply {
    static constexpr int LISTED = 1;
    static constexpr int NONE_THIS_WEEK = -1;

    int retcode = 0;
    std::vector<std::shared_ptr<UserInfo>> members; // In the reply's key order.

    static WeekFateReply read(const kit::Value& reply);
};

class FindFateRequests {
public:
    static constexpr uint32_t CATALOG_FIND = 1;
    static constexpr uint32_t CATALOG_WEEK = 1;

    static FindFateRequest findFate(const FindFateRequester& requester);
    static FindFateRequest listFate(const FindFateRequester& requester);
    // The parameter text of the discard request.
    static std::string discardFate(const FindFateRequester& requester, uint32_t discardUid);
};

} // namespace zelmora
