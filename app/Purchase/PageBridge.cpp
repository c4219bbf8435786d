/*
 * Parses both addresses and compares them part by part, then hands the query of an accepted
 * address on as a dictionary.
 */
#include "Purchase/PageBridge.h"

#include "Connect/NSURL+MQAdditions.h"

#include "kit/foundation/Text.h"
#include "kit/net/Url.h"

namespace zelmora {

bool PageBridge::isOnHost(const std::string& address, const std::string& host)
{
    auto url = kit::Url::parse(address);
    auto base = kit::Url::parse(host);
    if (!url || !base || !url->isHttp() || url->host().empty())
        return false;
    // Host names are compared without regard to ASCII case; scheme and effective port must be
    // equal as well.
    return url->scheme() == base->scheme() && kit::text::toLowerAscii(url->host()) == kit::text::toLowerAscii(base->host())
        && url->effectivePort() == base->effectivePort();
}

std::optional<kit::Value> PageBridge::commandOf(const std::string& address,
    const std::optional<std::string>& showingPage, const ServiceHosts& hosts)
{
    if (!isOnHost(address, hosts.markerHost) || !showingPage || !isOnHost(*showingPage, hosts.webHost))
        return std::nullopt;
    // The parse result is used without a test because isOnHost has already parsed the same text
    // successfully.
    auto query = kit::Url::parse(address)->query();
    if (!query)
        return std::nullopt;
    return parseURLQueryString(*query);
}

} // namespace zelmora
