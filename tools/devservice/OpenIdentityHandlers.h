#pragma once

// Open-identity sign-in. The mobile web host shows the sign-in page of an outside platform
// (`/interface/open_client/oauth_login.php?ofrom=qq|sinaweibo`): a tiny page whose forms lead to the
// answer address `index_null.php` with the identity in its query (`openid`, `from_type`,
// `make_openid`, `nickname`, `sex`), or to `oauth_error.php?err=usercancel`. The main API host then
// checks the identity (`/app.php` action "openidService", fun "check"): a bound one answers 1 with
// the member id and a fresh secret `md5pass`, an unbound one -2 with the secret `mpass` that its
// registration must present. Binding (fun "bound") ties an unbound identity to the account whose
// name and password SHA-1 come with it and answers 1 with the member id and a fresh secret.

#include "tools/devservice/HostServer.h"
#include "tools/devservice/ServiceContext.h"

namespace devservice {

class OpenIdentityHandlers {
public:
    static constexpr int NOT_BOUND = -2;
    static constexpr int ILLEGAL_REQUEST = -3;
    static constexpr int WRONG_ACCOUNT = -1;
    static constexpr int BOUND_ELSEWHERE = -4;

    explicit OpenIdentityHandlers(ServiceContext& context)
        : m_context(context)
    {
    }

    void install(HostServer& api, HostServer& mobileWeb);
    // The identity of the demo member at an open platform.
    static std::string demoOpenId(std::string_view openplat) { return "demo-" + std::string(openplat); }

private:
    void signInPage(Exchange& exchange);
    void openidService(Exchange& exchange);
    void check(Exchange& exchange);
    void bound(Exchange& exchange);
    bool isGenuine(const Exchange& exchange) const;
    std::string identityForm(std::string_view openplat, std::string_view openid, std::string_view nickname,
        std::string_view sex, std::string_view caption) const;

    ServiceContext& m_context;
};

} // namespace devservice
