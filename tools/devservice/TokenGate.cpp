/*
 * Turns a token into a member id or answers the request itself, so a handler that gets no value
 * must return without replying.
 */
#include "tools/devservice/TokenGate.h"

namespace devservice {

std::optional<std::int64_t> TokenGate::admit(ServiceContext& context, Exchange& exchange)
{
    return admit(context, exchange, exchange.value("token"));
}

std::optional<std::int64_t> TokenGate::admit(ServiceContext& context, Exchange& exchange, std::string_view token)
{
    auto uid = context.tokens.memberOf(token, context.now());
    // A forced expiry is taken only once the token has proved valid, so requests with a bad token
    // do not use up the count.
    if (!uid || context.controls.takeForcedExpiry()) {
        exchange.replyJson(failure(exchange.host(), TOKEN_EXPIRED, "the login token has expired"));
        return std::nullopt;
    }
    // A token used for another member than the one named is a client fault worth seeing.
    if (exchange.fields().has("uid") && exchange.integer("uid", -1) != *uid) {
        exchange.replyJson(failure(exchange.host(), -1, "the token belongs to another member"));
        return std::nullopt;
    }
    // A request that names no uid passes too.
    return uid;
}

kit::Value TokenGate::failure(HostRole host, int code, std::string_view message)
{
    return { { host == HostRole::Geo ? "code" : "retcode", code }, { "msg", message } };
}

} // namespace devservice
