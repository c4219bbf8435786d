#pragma once

// The requests of the complaint form, on the main API host:
//
//   1  GET  /uic/infoquery.php        the profile fields the reported member lacks: q_uid,
//                                     userinfotypes ("[2,3,5,6,104,221]" at most), token, uid, src
//                                     (by the opener), clientid=11, popup, ifself
//   2  POST /app.php action=report    a multipart form: the filled further details under their keys,
//                                     then action, uid, token, fun=add, phone_num, reason (from 1),
//                                     report_uid (the member's uid + 1000000), read=1, content

#include "kit/foundation/Value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zelmora {

class THttpAsyncAction;
class THttpAsyncActionDelegate;
class UserInfo;
struct RelationRequester;

struct ComplainRequest {
    std::string url;
    std::string httpMethod;
    std::optional<std::string> parameters; // GET
    kit::Value fields;                     // POST, one form field per pair
    uint32_t catalog = 0;

    std::shared_ptr<THttpAsyncAction> action(std::weak_ptr<THttpAsyncActionDelegate> delegate) const;
};

struct ComplainReport {
    std::vector<std::pair<std::string, std::string>> details; // Request key and value, filled ones only.
    std::string phone;
    int pickRow = 0;
    uint32_t reportedUid = 0;
    std::string content;
};

class ComplainRequests {
public:
    static constexpr uint32_t CATALOG_PROFILE = 1;
    static constexpr uint32_t CATALOG_REPORT = 2;
    static constexpr uint32_t MEMBER_NUMBER_OFFSET = 1000000;

    // "[2,3,5,6,104,221]" with only the codes the member lacks; empty when it lacks none.
    static std::string missingProfileCodes(const UserInfo& member);
    // The `src` of the profile query for the opener's entrance code.
    static int sourceOf(uint32_t comeFrom);

    static ComplainRequest profileQuery(const RelationRequester& requester, uint32_t reportedUid,
        const std::string& codes, uint32_t comeFrom);
    static ComplainRequest report(const RelationRequester& requester, const ComplainReport& report);
};

} // namespace zelmora
