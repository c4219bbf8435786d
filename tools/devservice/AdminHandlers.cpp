/*
 * Lets a test steer the service's failures over HTTP. Token expiry acts on the token store at
 * once, while failing requests and sign-on refusals are set in the shared controls.
 */
#include "tools/devservice/AdminHandlers.h"

namespace devservice {

void AdminHandlers::install(HostServer& api)
{
    api.route("/_admin/expire-token", [this](Exchange& exchange) { expireToken(exchange); });
    api.route("/_admin/fail-next", [this](Exchange& exchange) { failNext(exchange); });
    api.route("/_admin/refuse-signon", [this](Exchange& exchange) { refuseSignOn(exchange); });
    api.route("/_admin/reset", [this](Exchange& exchange) {
        // Clears the controls alone; this does not touch the token store.
        m_context.controls.reset();
        exchange.replyJson({ { "retcode", 1 } });
    });
}

void AdminHandlers::expireToken(Exchange& exchange)
{
    auto now = m_context.now();
    int expired = 0;
    // The narrowest field present wins: token, then uid, then everyone. Presence counts, not
    // content, so an empty token field still takes the first branch and does not reach expireAll.
    if (exchange.fields().has("token"))
        expired = m_context.tokens.expire(exchange.value("token"), now);
    else if (exchange.fields().has("uid"))
        expired = m_context.tokens.expireMember(exchange.integer("uid", 0), now);
    else
        expired = m_context.tokens.expireAll(now);
    exchange.replyJson({ { "retcode", 1 }, { "expired", expired } });
}

void AdminHandlers::failNext(Exchange& exchange)
{
    auto count = exchange.integer("count", 1);
    m_context.controls.failNext(static_cast<int>(count));
    exchange.replyJson({ { "retcode", 1 }, { "count", count } });
}

void AdminHandlers::refuseSignOn(Exchange& exchange)
{
    // 1 is the success code, so it is turned down before the controls are touched.
    auto retcode = exchange.integer("retcode", -1);
    if (retcode == 1)
        return exchange.replyJson({ { "retcode", -1 }, { "msg", "retcode 1 is no refusal" } });
    m_context.controls.refuseSignOn({ static_cast<int>(retcode), exchange.value("msg") }, static_cast<int>(exchange.integer("times", 1)));
    exchange.replyJson({ { "retcode", 1 } });
}

} // namespace devservice
