#pragma once

// Members' profiles and what a profile page does with them. Main API host: the profile query by
// field codes (`/uic/infoquery.php`, also for visitors, who send uid 0 and no token), the avatar
// upload (`/photo/http_upload.php`, the image under `upload_file`; the album variant goes to
// AlbumHandlers) and the credibility score (`/mobile/get_kaopu.php`). Second host: the distance to
// a member (`/geo/distance.php`) and nine recommended members (`/geo/MemberRecommendation.php`).
// The profile's follow and reminder flags come from RelationStore, the certificate states (field
// 238) from the certificate handlers this class installs beside its own.

#include "tools/devservice/CertificateHandlers.h"
#include "tools/devservice/CertificateStore.h"
#include "tools/devservice/HostServer.h"
#include "tools/devservice/RelationStore.h"
#include "tools/devservice/ServiceContext.h"

#include <cstdint>

namespace devservice {

class ProfileHandlers {
public:
    static constexpr int NO_SUCH_MEMBER = -1;
    static constexpr int NOT_AN_IMAGE = -2;
    static constexpr int UNKNOWN_TYPE = -3;
    static constexpr int NOT_STORED = -4;

    ProfileHandlers(ServiceContext& context, RelationStore& relations)
        : m_context(context)
        , m_relations(relations)
        , m_certificateHandlers(context, m_certificates)
    {
    }

    static constexpr int RECOMMENDED = 9;

    void install(HostServer& api, HostServer& geo);

private:
    void infoQuery(Exchange& exchange);
    void upload(Exchange& exchange);
    void trust(Exchange& exchange);
    void distance(Exchange& exchange);
    void recommendations(Exchange& exchange);

    ServiceContext& m_context;
    RelationStore& m_relations;
    CertificateStore m_certificates;
    CertificateHandlers m_certificateHandlers;
};

} // namespace devservice
