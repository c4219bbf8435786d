#pragma once

// The operator's other applications, on the main API host: "/app.php" with action=client_req and
// fun=list answers {"info": {client id: {app, name, icon, download, description}}}, the client's own
// entry (11) among them, as the service sends it. "/apps/icon" (id) serves each icon as a PNG.

#include "tools/devservice/HostServer.h"
#include "tools/devservice/ServiceContext.h"

namespace devservice {

class RecommendedAppsHandlers {
public:
    explicit RecommendedAppsHandlers(ServiceContext& context)
        : m_context(context)
    {
    }

    void install(HostServer& api);

private:
    void list(Exchange& exchange);
    static void icon(Exchange& exchange);

    ServiceContext& m_context;
};

} // namespace devservice
