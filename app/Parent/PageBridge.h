#pragma once

// The service's payment pages talk to the application by asking their web view to load an address
// on the bridge marker host with a query naming a command ("cmd=jump&go=301", "cmd=sendsms&...").
// A command is obeyed only from the service's own pages: the address asked for must be on exactly
// the marker host (scheme, host and port, as parsed, never a text search), and the page showing
// must be on the service's web host; anything else loads as an ordinary address.

#include "Connect/ServiceHosts.h"

#include "kit/foundation/ValueFwd.h"
#include "kit/net/UrlRequest.h"

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace kit::ui {
class WebView;
}

namespace zelmora {

class PageBridge {
public:
    // The command's query as a dictionary, or nothing when the address is no command to obey.
    static std::optional<kit::Value> commandOf(const std::string& address, const std::optional<std::string>& showingPage,
        const ServiceHosts& hosts);
    // The same for a load `webView` is asked to start, judged against the page it shows.
    static std::optional<kit::Value> commandOf(const kit::ui::WebView& webView, const kit::UrlRequest& request,
        const ServiceHosts& hosts);
    // What a page screen does with each command it knows, by its "cmd".
    using Handlers = std::map<std::string, std::function<void(const kit::Value& query)>, std::less<>>;
    // Whether `webView` should go on and load `request`: not when it is a command one of `handlers`
    // took. Other commands and addresses load like pages.
    static bool shouldLoad(const kit::ui::WebView& webView, const kit::UrlRequest& request, const ServiceHosts& hosts,
        const Handlers& handlers);
    // The newer "jump": the application delegate opens "go" (-1 without it) with "link" (none
    // without it). The page then leaves.
    static void followJump(const kit::Value& query);
    // Whether `address` lies on the host `host` names ("http://127.0.0.1:18084"), port included.
    static bool isOnHost(const std::string& address, const std::string& host);
};

} // namespace zelmora
