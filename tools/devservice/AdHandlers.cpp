/*
 * Answers the ads for a position in the client from texts fixed in the code. After the token check
 * pullAds picks the form of the reply by funType: 2 gives the list from adList, anything else the
 * single ad from singleAd. Both fall back to the same hidden reply for a position they have no ad
 * for.
 */
#include "tools/devservice/AdHandlers.h"

#include "tools/devservice/TokenGate.h"

namespace devservice {

namespace {

kit::Value textAd(int id, const char* content, const char* colour, std::string target)
{
    return { { "ad_id", id }, { "showType", 2 }, { "content", content }, { "link_color", colour },
        { "target", std::move(target) } };
}

// The retcode stays 1: having no ad for a position is a normal answer, and status carries the
// difference.
kit::Value hidden()
{
    return { { "retcode", 1 }, { "status", "hidden" } };
}

} // namespace

void AdHandlers::install(HostServer& web)
{
    web.route("/mkt/appyxwz", [this](Exchange& exchange) { pullAds(exchange); });
}

void AdHandlers::pullAds(Exchange& exchange)
{
    if (!TokenGate::admit(m_context, exchange))
        return;
    std::string location = exchange.value("location");
    if (exchange.value("funType") == "2")
        return exchange.replyJson(adList(location));
    exchange.replyJson(singleAd(location));
}

kit::Value AdHandlers::adList(const std::string& location) const
{
    kit::Value ads = kit::Value::array();
    if (location == "iPhone_3") {
        ads.push_back(textAd(301, "Trade your points for stamps", "C84B31", "action=iPhone_301&file=exchange"));
        ads.push_back(textAd(302, "Diamond members are seen first", "3F51B5", "action=iPhone_306"));
    } else if (location == "iPhone_0") {
        // The match page lays these over the top of a member's photo: dark words read on every sky.
        ads.push_back(textAd(1, "Who is near you tonight?", "4A148C", "action=iPhone_505"));
        kit::Value page =
            textAd(2, "Summer party: meet 200 members", "3E2723", m_context.urls.web + "/mkt/summer.html");
        // Marks the target as a web address; the other list ads carry an action string there and
        // no actionType.
        page["actionType"] = "www";
        ads.push_back(std::move(page));
    }
    if (ads.empty())
        return hidden();
    return { { "retcode", 1 }, { "status", "show" }, { "adlist", std::move(ads) } };
}

kit::Value AdHandlers::singleAd(const std::string& location)
{
    // These two positions have an ad in the single form only; adList answers hidden for them, as
    // this does for the list's positions.
    if (location != "iPhone_4" && location != "iPhone_105")
        return hidden();
    return { { "retcode", 1 }, { "status", "show" }, { "showType", 2 }, { "ad_id", 401 },
        { "content", "A gift says more than a greeting" }, { "link_color", "7A5A1A" }, { "actionType", "view" },
        { "target", "action=iPhone_301&file=gift&service_name=stamp" } };
}

} // namespace devservice
