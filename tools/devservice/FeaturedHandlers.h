#pragma once

// The visitor's featured members and the photo watermark service. Main API host: "/uic/vipinfo.php"
// answers {"retcode": 1, "vip": [{"uid": "...", "pic": photo address}, ...]} with up to twelve
// members who have an avatar, women and men taking turns; when the service shares a word with the
// client (--vip-info-word) the device digest `token` must be md5(devflag + word + "11"), else the
// reply is retcode -1. Web host: "/partner/i/vip_user_pic_change.php" (url, width, height, qulity)
// answers the photo that `url` names among the service's own files (the stand-in does not scale
// it); any other address is 404.

#include "tools/devservice/HostServer.h"
#include "tools/devservice/ServiceContext.h"

namespace devservice {

class FeaturedHandlers {
public:
    static constexpr int WRONG_TOKEN = -1;
    static constexpr size_t FEATURED = 12;

    explicit FeaturedHandlers(ServiceContext& context)
        : m_context(context)
    {
    }

    void install(HostServer& api, HostServer& web);

private:
    void vipInfo(Exchange& exchange);
    void watermark(Exchange& exchange);

    ServiceContext& m_context;
};

} // namespace devservice
