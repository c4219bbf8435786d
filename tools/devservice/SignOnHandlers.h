#pragma once

// Sign-on (`/sign/signoninfo.php` on the main API host): by account and the SHA-1 hex of the
// password, or by member id and the secret of an open identity (`logtype` "openid"). The reply
// carries the login token and the member's profile under `userinfo`. Token renewal is the same
// request, so a client renews by signing on again.

#include "tools/devservice/HostServer.h"
#include "tools/devservice/ServiceContext.h"

#include <optional>

namespace devservice {

class SignOnHandlers {
public:
    explicit SignOnHandlers(ServiceContext& context)
        : m_context(context)
    {
    }

    void install(HostServer& api);

    // The web-page credential of an account, as the client computes it from its stored password.
    static std::string accountWebKey(std::string_view prefix, std::string_view account, std::string_view passwordSha1);
    static std::string identityWebKey(std::string_view prefix, std::int64_t uid, std::string_view secret);

private:
    void signOn(Exchange& exchange);
    std::optional<Member> checkAccount(Exchange& exchange);
    std::optional<Member> checkIdentity(Exchange& exchange);
    void refuse(Exchange& exchange, int retcode, std::string_view message);

    ServiceContext& m_context;
};

} // namespace devservice
