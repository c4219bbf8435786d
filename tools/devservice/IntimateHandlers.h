#pragma once

// Encounters and the group greeting mail.
//   second host `/geo/notifynew.php` (uid, maxDis, token): the members who came within `maxDis`
//       km of the asker lately: {"code": 0, "num", "node": {uid: {"3", "100", "101", "104", "105",
//       "114", "221", "service", "lat", "lng", "street", "112", "6", "intimate", "ts"}}}; the node
//       is keyed by uid, so its order says nothing about when each member came by.
//   main host `/msg/dosend_more.php` (from, to, token, clientid, src=2): one greeting mail to each
//       member of `to`, written {0:'<uid>',1:'<uid>'}: {"retcode": 1, "sucnum": mails sent}; a `to`
//       that does not read so is refused with retcode -1.

#include "tools/devservice/HostServer.h"
#include "tools/devservice/ServiceContext.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace devservice {

class IntimateHandlers {
public:
    static constexpr int BAD_RECIPIENTS = -1;
    static constexpr int ENCOUNTERS = 6;

    explicit IntimateHandlers(ServiceContext& context)
        : m_context(context)
    {
    }

    void install(HostServer& api, HostServer& geo);

    // The member ids of a group mail's `to`, or nothing when it does not read as one.
    static std::optional<std::vector<std::int64_t>> recipientsOf(std::string_view to);

private:
    void encounters(Exchange& exchange);
    void groupMail(Exchange& exchange);

    ServiceContext& m_context;
};

} // namespace devservice
