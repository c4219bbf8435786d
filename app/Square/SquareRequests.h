#pragma once

// The shake's requests, both GET on the second API host:
//
//   report  /geo/userShakeRpt.php  uid, token, loc ({"lng":..,"lat":..})        catalog 1001
//   query   /geo/userShakeGet.php  uid, token, loc, act=nearby                   catalog 1002
//
// The login token goes with the uid, so that only the member can post the member's position.

#include "Connect/THttpAsyncActionDelegate.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zelmora {

class THttpAsyncAction;

// Who shakes and where the device last was, read once from the shared state.
struct SquareRequester {
    uint32_t uid = 0;
    std::string token;
    double longitude = 0;
    double latitude = 0;

    static SquareRequester current();
};

struct SquareRequest {
    std::string url;
    std::string httpMethod;
    std::string parameters;
    uint32_t catalog = 0;

    std::shared_ptr<THttpAsyncAction> action(std::weak_ptr<THttpAsyncActionDelegate> delegate) const;
};

class SquareRequests {
public:
    static constexpr uint32_t CATALOG_SHAKE_REPORT = 1001;
    static constexpr uint32_t CATALOG_SHAKE_QUERY = 1002;

    static SquareRequest shakeReport(const SquareRequester& requester);
    static SquareRequest shakeQuery(const SquareRequester& requester);
};

} // namespace zelmora
