#pragma once

// Star-face matching on the main API host, "/app.php" with action=facefind:
//   fun=superstarlist  the stars by index letter: {"retcode": 1, "data": [{"A": [names]}, ...]}
//   fun=getbyname      members resembling a star (name, num, agetype, scoretype):
//                      {"retcode": 1, "data": [{"uid", "url", "score"}, ...]}; an unknown star -1
//   fun=getbyupload    the same for a photo posted as "upload_file"; no image -2
//   fun=getbyuid       couple-face candidates for the member's own photo (num): members of the other
//                      sex with an avatar, the same shape; -2 while the service has no photo of the
//                      member, which an upload with setAvatar=1 supplies
// Results are members with an avatar, best resemblance first, each score fixed for a star and a
// member; scoretype 1 keeps scores of 0.5 and more, 2 of 0.8 and more; agetype 1 to 4 keeps members
// born in the seventies, 1980-84, 1985-89 and from 1990 on.

#include "tools/devservice/HostServer.h"
#include "tools/devservice/ServiceContext.h"

#include <set>

namespace devservice {

class StarFaceHandlers {
public:
    static constexpr int UNKNOWN_STAR = -1;
    static constexpr int NOT_AN_IMAGE = -2;

    explicit StarFaceHandlers(ServiceContext& context)
        : m_context(context)
    {
    }

    void install(HostServer& api);
    // The stars the service knows, by index letter.
    static const std::vector<std::pair<std::string, std::vector<std::string>>>& stars();

private:
    void faceFind(Exchange& exchange);
    void results(Exchange& exchange, const std::string& seed);
    void coupleResults(Exchange& exchange, std::int64_t uid);

    ServiceContext& m_context;
    std::set<std::int64_t> m_suppliedPhotos; // Members whose uploaded photo became their couple-face photo.
};

} // namespace devservice
