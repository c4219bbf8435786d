#pragma once

// Encounters (the group greeting mail they lead to is the relation handlers').
//   second host `/geo/notifynew.php` (uid, maxDis, token): the members who came within `maxDis`
//       km of the asker lately: {"code": 0, "num", "node": {uid: {"3", "100", "101", "104", "105",
//       "114", "221", "service", "lat", "lng", "street", "112", "6", "intimate", "ts"}}}; the node
//       is keyed by uid, so its order says nothing about when each member came by.

#include "tools/devservice/HostServer.h"
#include "tools/devservice/ServiceContext.h"

#include <cstdint>

namespace devservice {

class IntimateHandlers {
public:
    static constexpr int ENCOUNTERS = 6;

    explicit IntimateHandlers(ServiceContext& context)
        : m_context(context)
    {
    }

    void install(HostServer& geo);

private:
    void encounters(Exchange& exchange);

    ServiceContext& m_context;
};

} // namespace devservice
