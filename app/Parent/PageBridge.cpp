/*
 * Lets a web page call the app by navigating to an address on the marker host, with the command in
 * the query. shouldLoad gets the command from commandOf, picks a handler by its "cmd" value and
 * answers whether the web view should go on loading.
 */
#include "Parent/PageBridge.h"

#include "Connect/NSURL+MQAdditions.h"
#include "Extends/NSDictionary+Additions.h"
#include "Handoff/AppDelegateServices.h"

#include "kit/foundation/Text.h"
#include "kit/foundation/Value.h"
#include "kit/net/Url.h"
#include "kit/ui/WebView.h"

namespace zelmora {

bool PageBridge::isOnHost(const std::string& address, const std::string& host)
{
    auto url = kit::Url::parse(address);
    auto base = kit::Url::parse(host);
    if (!url || !base || !url->isHttp() || url->host().empty())
        return false;
    // Scheme, host and port must all agree, the host without regard to case; path and query play
    // no part.
    return url->scheme() == base->scheme() && kit::text::toLowerAscii(url->host()) == kit::text::toLowerAscii(base->host())
        && url->effectivePort() == base->effectivePort();
}

std::optional<kit::Value> PageBridge::commandOf(const std::string& address,
    const std::optional<std::string>& showingPage, const ServiceHosts& hosts)
{
    if (!isOnHost(address, hosts.markerHost) || !showingPage || !isOnHost(*showingPage, hosts.webHost))
        return std::nullopt;
    // The parse result can be used unchecked, because isOnHost has already parsed the same
    // address.
    auto query = kit::Url::parse(address)->query();
    if (!query)
        return std::nullopt;
    return parseURLQueryString(*query);
}

std::optional<kit::Value> PageBridge::commandOf(const kit::ui::WebView& webView, const kit::UrlRequest& request,
    const ServiceHosts& hosts)
{
    if (!request.url)
        return std::nullopt;
    // Stays empty before the web view has a page, and then no address counts as a command.
    std::optional<std::string> showing;
    if (webView.request() && webView.request()->url)
        showing = webView.request()->url->absoluteString();
    return commandOf(request.url->absoluteString(), showing, hosts);
}

bool PageBridge::shouldLoad(const kit::ui::WebView& webView, const kit::UrlRequest& request, const ServiceHosts& hosts,
    const Handlers& handlers)
{
    auto command = commandOf(webView, request, hosts);
    if (!command)
        return true;
    // A missing "cmd" is looked up as the empty string; a command without a handler loads like an
    // ordinary address.
    auto handler = handlers.find(getWholeStringValueForKey(*command, "cmd", ""));
    if (handler == handlers.end())
        return true;
    handler->second(*command);
    return false;
}

void PageBridge::followJump(const kit::Value& query)
{
    std::optional<std::string> link;
    if (const kit::Value* found = kit::findValue(query, "link"))
        link = kit::stringValue(*found);
    // A query without "go" passes -1, and one without "link" passes no link.
    if (auto services = AppDelegateServices::current())
        services->gotoView(getIntValueForKey(query, "go", -1), link);
}

} // namespace zelmora
