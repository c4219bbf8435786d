/*
 * Answers both routes from one constant table: the list handler builds links into the icon route,
 * and the icon handler looks up the id from such a link in the same table. An id must stay unique
 * there, because it is the key of the list's object and the icon lookup stops at the first match.
 */
#include "tools/devservice/RecommendedAppsHandlers.h"

#include "tools/devservice/DemoImages.h"

namespace devservice {

namespace {

struct DemoApp {
    const char* id;
    const char* scheme;
    const char* name;
    const char* description;
    int icon;
};

const DemoApp kApps[] = {
    { "11", "zelmora", "Zelmora", "Meet new people", 0 },
    { "12", "zelmoramatch", "Zelmora Match", "One match a day", 1 },
    { "15", "zelmoraevents", "Zelmora Events", "Parties near you", 2 },
    { "18", "zelmorachat", "Zelmora Chat", "Voice rooms", 3 },
};

} // namespace

void RecommendedAppsHandlers::install(HostServer& api)
{
    // The list needs the context for its base URLs; the icon handler is static and works from the
    // table alone.
    api.routeAction("/app.php", "client_req", [this](Exchange& e) { list(e); });
    api.route("/apps/icon", [](Exchange& e) { icon(e); });
}

void RecommendedAppsHandlers::list(Exchange& exchange)
{
    if (exchange.value("fun") != "list")
        return exchange.replyJson({ { "retcode", -1 }, { "msg", "unknown fun" } });
    kit::Value info = kit::Value::object();
    for (const auto& app : kApps) {
        // For id 12 the icon link ends in "/apps/icon?id=12" and the download link in
        // "/app/zelmoramatch".
        info[app.id] = { { "app", app.scheme }, { "name", app.name },
            { "icon", m_context.urls.api + "/apps/icon?id=" + app.id },
            { "download", m_context.urls.web + "/app/" + app.scheme }, { "description", app.description } };
    }
    exchange.replyJson({ { "retcode", 1 }, { "info", std::move(info) } });
}

void RecommendedAppsHandlers::icon(Exchange& exchange)
{
    for (const auto& app : kApps) {
        if (exchange.value("id") == app.id)
            return exchange.replyBytes(DemoImages::encodePng(DemoImages::emoticon(1, app.icon)), "image/png");
    }
    exchange.replyText("no such icon", 404);
}

} // namespace devservice
