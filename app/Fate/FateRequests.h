#pragma once

// The requests of greeting and of the cupid's arrow, all GET on the API host:
//
//   5  /msg/send.php     whether greeting this member costs a stamp:
//                        from, to, token, clientid=11, lang, src, lang (the service reads it twice)
//   3  /msg/dosend.php   the greeting, with the service's text:
//                        from, to, withtype=1, token, clientid=11, src, lang
//                        or with the member's own text:
//                        from, to, subject=sent_from_iphone, content, token, clientid=11, src, lang
//                        then the extra parameters: the pay terms, then the caller's
//   1  /msg/fatesend.php the cupid's arrow: deviceinfo (machine_system version), uid, token,
//                        clientid=11, channelid=1
//
// Every text value is escaped as one parameter value, so a greeting typed as "&self_pay=1" or with
// a "+", or a placement id from a reply, arrives as it was and adds no parameter. Replies are read
// once into FateReply.

#include "Connect/ParameterList.h"

#include "kit/foundation/ValueFwd.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace zelmora {

class THttpAsyncAction;
class THttpAsyncActionDelegate;

// Who greets, read once from the shared state.
struct FateRequester {
    uint32_t uid = 0; // 0 while nobody is signed in; the service then refuses the greeting.
    std::string token;
    std::string appLang;

    static FateRequester current();
};

// The text a greeting carries, as the member chose it in the match settings.
struct FateText {
    bool systemText = true;
    std::string content; // The member's own greeting, used when systemText is off.

    static FateText current();
};

struct FateRequest {
    std::string url;
    std::string parameters;
    uint32_t catalog = 0;

    std::shared_ptr<THttpAsyncAction> action(std::weak_ptr<THttpAsyncActionDelegate> delegate) const;
};

struct FateReply {
    int retcode = 0;
    std::string msg; // Empty when the reply has none; the caller then shows its own text.

    // A reply without retcode counts as refused (-1).
    static FateReply stampCheck(const kit::Value& reply);
    // A reply without retcode counts as failed (0).
    static FateReply send(const kit::Value& reply);
};

// What the cupid's arrow answers; missing fields read 0.
struct CupidReply {
    int retcode = 0; // 1 when the arrow flew.
    int error = 0;   // Why it did not.

    static CupidReply read(const kit::Value& reply);
};

class FateRequests {
public:
    static constexpr uint32_t CATALOG_CUPID_ARROW = 1;
    static constexpr uint32_t CATALOG_SEND = 3;
    static constexpr uint32_t CATALOG_STAMP_CHECK = 5;

    static FateRequest getSendMailPermissions(const FateRequester& requester, uint32_t to, uint32_t src);
    // `extra` goes behind the greeting's own parameters, in its order.
    static FateRequest sendFateTemplate(const FateRequester& requester, uint32_t to, uint32_t src, const FateText& text,
        const ParameterList& extra);
    // `deviceInfo` names the machine and its system version ("machine_version").
    static FateRequest cupidArrow(const FateRequester& requester, std::string_view deviceInfo);
};

} // namespace zelmora
