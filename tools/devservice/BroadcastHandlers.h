#pragma once

// The photo broadcasts of the second API host (`/geo/geoSearchPhoto.php`): the album photos that
// members within `maxDis` kilometres of `loc` have posted, newest first (photo ids grow with every
// upload, so the member's own upload through `/photo/http_upload.php` heads the list), `page_num`
// per page `p`, with `next_p` 1 while another page follows. Only the member of the login `token`
// may ask as `uid`. Members without a reported position stand at their demo positions around
// `loc`; the first demo members get their demo albums when the broadcasts are first asked for.
// Other members' photos show once checked; the member's own show at once.

#include "tools/devservice/Exchange.h"
#include "tools/devservice/HostServer.h"
#include "tools/devservice/ServiceContext.h"

#include <cstdint>
#include <string>

namespace devservice {

class BroadcastHandlers {
public:
    static constexpr int FAILED = -1;
    static constexpr std::int64_t SEEDED_MEMBERS = 14;
    static constexpr std::int64_t MAX_PAGE_SIZE = 50;

    explicit BroadcastHandlers(ServiceContext& context)
        : m_context(context)
    {
    }

    void install(HostServer& geo);

private:
    void broadcasts(Exchange& exchange);

    ServiceContext& m_context;
};

} // namespace devservice
