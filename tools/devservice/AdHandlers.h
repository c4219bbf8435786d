#pragma once

// The service's own ads on the web pages host. `/mkt/appyxwz` answers the ads of a position
// (`location`, "iPhone_" and the host screen's code) for a signed-in member: with `funType=2` a list
// under `adlist`, without it a single ad at the top level of the reply. Positions without demo ads
// answer status "hidden". The ad-click record `/mkt/adviewclk` is the assistant's.
//
// Demo ads: the buy centre (3) offers the exchange page and diamond membership, the match home (0)
// the nearby list and a marketing page, the member's page (4) and the mail reading screen (105) a
// line about gifts.

#include "tools/devservice/HostServer.h"
#include "tools/devservice/ServiceContext.h"

namespace devservice {

class AdHandlers {
public:
    explicit AdHandlers(ServiceContext& context)
        : m_context(context)
    {
    }

    void install(HostServer& web);

private:
    void pullAds(Exchange& exchange);
    kit::Value adList(const std::string& location) const;
    static kit::Value singleAd(const std::string& location);

    ServiceContext& m_context;
};

} // namespace devservice
