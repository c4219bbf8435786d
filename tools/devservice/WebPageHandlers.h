#pragma once

// The web pages host: the service web page `/mobile_service.php`, which recognises a signed-in
// member by the credentials `ch` (MD5 of the member id) and `rh` and shows the page its `file`
// names (help, feedback, update log, the cupid's page, opening a service, activities), the
// activities and the advertised activity pages, the tiles of the plain map under "/tiles/"
// (PlainMapTile), and the generated files (avatars, splash images, emoticon packs) under "/files/".

#include "tools/devservice/HostServer.h"
#include "tools/devservice/ServiceContext.h"

#include <optional>
#include <string>

namespace devservice {

class WebPageHandlers {
public:
    explicit WebPageHandlers(ServiceContext& context)
        : m_context(context)
    {
    }

    void install(HostServer& web);

private:
    void servicePage(Exchange& exchange);
    void activityPage(Exchange& exchange);
    void activitiesPage(Exchange& exchange);
    static void mapTile(Exchange& exchange);
    std::optional<Member> signedInMember(const Exchange& exchange);
    // Pictures of a few demo members, as the pages about meeting them show.
    std::string memberPictures(int count);

    ServiceContext& m_context;
};

} // namespace devservice
