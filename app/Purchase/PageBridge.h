#pragma once

// The service's payment pages talk to the application by asking their web view to load an address
// on the bridge marker host with a query naming a command ("cmd=jump&go=301", "cmd=sendsms&...").
// A command is obeyed only from the service's own pages: the address asked for must be on exactly
// the marker host (scheme, host and port, as parsed, never a text search), and the page showing
// must be on the service's web host; anything else loads as an ordinary address.

#include "Connect/ServiceHosts.h"

#include "kit/foundation/Value.h"

#include <optional>
#include <string>

namespace zelmora {

class PageBridge {
public:
    // The command's query as a dictionary, or nothing when the address is no command to obey.
    static std::optional<kit::Value> commandOf(const std::string& address, const std::optional<std::string>& showingPage,
        const ServiceHosts& hosts);
    // Whether `address` lies on the host `host` names ("http://127.0.0.1:18084"), port included.
    static bool isOnHost(const std::string& address, const std::string& host);
};

} // namespace zelmora
