#pragma once

// Members' profiles on the main API host: the profile query by field codes (`/uic/infoquery.php`)
// and the avatar upload (`/photo/http_upload.php`, the image under `upload_file`; the album variant
// goes to AlbumHandlers).

#include "tools/devservice/HostServer.h"
#include "tools/devservice/ServiceContext.h"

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

    void install(HostServer& api);

private:
    void infoQuery(Exchange& exchange);
    void upload(Exchange& exchange);

    ServiceContext& m_context;
};

} // namespace devservice
