#pragma once

// The shake's requests, both GET on the second API host:
//
//   report  /geo/userShakeRpt.php  uid, token, loc ({"lng":..,"lat":..})        catalog 1001
//   query   /geo/userShakeGet.php  uid, token, loc, act=nearby                   catalog 1002
//
// The login token goes with the uid, so that only the member can post the member's position.
//
// Meet and together, GET on the main API host unless said otherwise:
//
//   meet batch     /app.php  action=meetFindBack&fun=findmeet, uid, token (the text ends "=&",
//                            which the service reads)                             catalog 1
//   meet answer    /app.php  action=meetFindBack&fun=controlmeet, uid, controluid, control
//                            (1 get-fate, 2 no-feel), token; sent by the assistant
//   meet list      /app.php  action=meetFindBack, uid, token, fun=listmeet, page, pagenum=10
//   together       /app.php  action=heartmeet&fun=getuidlist, uid, token          catalog 10
//   love mail      /msg/dosend.php  from, to, then withtype=1 or the member's own greeting as
//                            subject=sent_from_iphone&content=..., token, clientid=11, src, lang

#include "Connect/ParameterList.h"
#include "Connect/THttpAsyncActionDelegate.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace zelmora {

class THttpAsyncAction;

// Who shakes and where the device last was, read once from the shared state.
struct SquareRequester {
    uint32_t uid = 0;
    std::string token;
    double longitude = 0;
    double latitude = 0;
    std::string appLang;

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

    static constexpr uint32_t CATALOG_MEET_BATCH = 1;
    static constexpr uint32_t CATALOG_MEET_LIST = 0;
    static constexpr uint32_t MEET_GET_FATE = 1;
    static constexpr uint32_t MEET_NO_FEEL = 2;
    static constexpr uint32_t MEET_LIST_PAGE_SIZE = 10;
    static constexpr uint32_t CATALOG_TOGETHER_SEARCH = 10;
    static constexpr uint32_t CATALOG_LOVE_MAIL = 12;
    static constexpr int32_t LOVE_MAIL_CLIENT_ID = 11;

    static SquareRequest meetBatch(const SquareRequester& requester);
    // Only the parameter text: the background assistant sends it to the main API host.
    static std::string meetAnswer(const SquareRequester& requester, uint32_t controlUid, uint32_t control);
    static SquareRequest meetList(const SquareRequester& requester, uint32_t page);
    static SquareRequest togetherSearch(const SquareRequester& requester);
    // `greeting` is the member's own greeting text, none when the service's text goes instead; `extra`
    // follows the mail's own parameters.
    static SquareRequest loveMail(const SquareRequester& requester, uint32_t to, int32_t src,
        const std::optional<std::string>& greeting, const ParameterList& extra);
};

} // namespace zelmora
