#pragma once

// The first-impression page's requests, GET /app.php on the API host with action=impress:
//
//   1  fun=spshow  four sample members, one impression each: "list" of {"uid", "avatar",
//                  "impid", "desc"}
//   2  fun=title   every impression tag: "title" of {"id", "desc"}
//
// Both carry uid, token and lang; "retcode" 1 is success.

#include "Fate/FateRequests.h"

#include "kit/foundation/Value.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zelmora {

class UserInfo;

struct ImpressSamplesReply {
    int retcode = 0;
    std::vector<std::shared_ptr<UserInfo>> members; // In list order, as many as the reply holds.

    static ImpressSamplesReply read(const kit::Value& reply);
};

struct ImpressTitlesReply {
    int retcode = 0;
    kit::Value title = kit::Value::array(); // The tags as the service sent them.

    static ImpressTitlesReply read(const kit::Value& reply);
};

class ImpressRequests {
public:
    static constexpr uint32_t CATALOG_SAMPLES = 1;
    static constexpr uint32_t CATALOG_TITLES = 2;

    static FateRequest samples(const FateRequester& requester, const std::string& lang);
    static FateRequest titles(const FateRequester& requester, const std::string& lang);
};

} // namespace zelmora
