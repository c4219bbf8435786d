#pragma once

// Test controls on the main API host, under "/_admin/": expire tokens now, make the next requests
// that carry a token answer -1025, make sign-on refuse with a chosen `retcode`, and undo the last
// two. The service listens on 127.0.0.1 only.

#include "tools/devservice/HostServer.h"
#include "tools/devservice/ServiceContext.h"

namespace devservice {

class AdminHandlers {
public:
    explicit AdminHandlers(ServiceContext& context)
        : m_context(context)
    {
    }

    void install(HostServer& api);

private:
    void expireToken(Exchange& exchange);
    void failNext(Exchange& exchange);
    void refuseSignOn(Exchange& exchange);

    ServiceContext& m_context;
};

} // namespace devservice
