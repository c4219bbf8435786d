#pragma once

// What the client's background assistant asks for: on the main API host the version check, the
// push registration, the splash information, the emoticon pack list and the products offered where
// an action lacks stamps or a service (`/app.php`, action "interceptPro"); on the second API host
// the location upload (`/geo/userGeoInfo.php`, answered with `code`); on the web pages host the
// push-opened and ad-click records; and the install report `/f0` on every host. Its unread-mail
// count is the mail boxes' own (MailHandlers).

#include "tools/devservice/EmoticonPackFiles.h"
#include "tools/devservice/HostServer.h"
#include "tools/devservice/ServiceContext.h"

namespace devservice {

class AssistHandlers {
public:
    explicit AssistHandlers(ServiceContext& context)
        : m_context(context)
        , m_packs(context)
    {
    }

    void install(HostServer& api, HostServer& geo, HostServer& web, HostServer& mobileWeb);
    // Negative when version `a` is older than `b`, compared number by number ("1.10" after "1.9").
    static int compareVersions(std::string_view a, std::string_view b);

private:
    void checkVersion(Exchange& exchange);
    void registerPushToken(Exchange& exchange);
    void splashInformation(Exchange& exchange);
    void emoticonPacks(Exchange& exchange);
    void interceptProducts(Exchange& exchange);
    void uploadLocation(Exchange& exchange);

    ServiceContext& m_context;
    EmoticonPackFiles m_packs;
};

} // namespace devservice
