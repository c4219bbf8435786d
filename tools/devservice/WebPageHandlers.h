#pragma once

// The web pages host: the service web page `/mobile_service.php`, which recognises a signed-in
// member by the credentials `ch` (MD5 of the member id) and `rh`, and the generated files
// (avatars, splash images, emoticon packs) under "/files/".

#include "tools/devservice/HostServer.h"
#include "tools/devservice/ServiceContext.h"

#include <optional>

namespace devservice {

class WebPageHandlers {
public:
    explicit WebPageHandlers(ServiceContext& context)
        : m_context(context)
    {
    }

    void install(HostServer& web);

private:
    void servicePage(Exchange& exchange);
    std::optional<Member> signedInMember(const Exchange& exchange);

    ServiceContext& m_context;
};

} // namespace devservice
