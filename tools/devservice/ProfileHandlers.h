#pragma once

// Members' profiles and what a profile page does with them. Main API host: the profile query by
// field codes (`/uic/infoquery.php`, also for visitors, who send uid 0 and no token), the avatar
// upload (`/photo/http_upload.php`, the image under `upload_file`; the album variant goes to
// AlbumHandlers), follow and unfollow (`/app.php` action=attention), the tell-me-when-online list
// (`/app.php` action=onlinetellme) and the credibility score (`/mobile/get_kaopu.php`). Second
// host: the distance to a member (`/geo/distance.php`) and nine recommended members
// (`/geo/MemberRecommendation.php`). Follows and reminders are kept in memory for the run.

#include "tools/devservice/HostServer.h"
#include "tools/devservice/ServiceContext.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <set>

namespace devservice {

class ProfileHandlers {
public:
    static constexpr int NO_SUCH_MEMBER = -1;
    static constexpr int NOT_AN_IMAGE = -2;
    static constexpr int UNKNOWN_TYPE = -3;
    static constexpr int NOT_STORED = -4;

    explicit ProfileHandlers(ServiceContext& context)
        : m_context(context)
    {
    }

    static constexpr int ALREADY = -1;
    static constexpr int SAME_SEX = -3;
    static constexpr int RECOMMENDED = 9;

    void install(HostServer& api, HostServer& geo);

private:
    using Relations = std::map<std::int64_t, std::set<std::int64_t>>;

    void infoQuery(Exchange& exchange);
    void upload(Exchange& exchange);
    void attention(Exchange& exchange);
    void onlineTellMe(Exchange& exchange);
    void trust(Exchange& exchange);
    void distance(Exchange& exchange);
    void recommendations(Exchange& exchange);
    bool related(const Relations& relations, std::int64_t viewer, std::int64_t member);
    // Adds or removes the pair; answers whether that changed anything.
    bool relate(Relations& relations, std::int64_t viewer, std::int64_t member, bool add);

    ServiceContext& m_context;
    std::mutex m_mutex; // The relations below; requests come on several threads.
    Relations m_follows;
    Relations m_reminders;
};

} // namespace devservice
