#pragma once

// The check of the login `token` that requests of a signed-in member carry. A token that is
// unknown, expired, or caught by a forced expiry is answered with -1025, under `retcode` on the
// main API host and under `code` on the second one, which makes the client sign on again.

#include "tools/devservice/Exchange.h"
#include "tools/devservice/ServiceContext.h"

#include <cstdint>
#include <optional>

namespace devservice {

class TokenGate {
public:
    static constexpr int TOKEN_EXPIRED = -1025;

    // The member of the request's token, or no value after having answered the request.
    static std::optional<std::int64_t> admit(ServiceContext& context, Exchange& exchange);
    // The same for a token the handler has taken from the request itself.
    static std::optional<std::int64_t> admit(ServiceContext& context, Exchange& exchange, std::string_view token);
    static kit::Value failure(HostRole host, int code, std::string_view message);
};

} // namespace devservice
