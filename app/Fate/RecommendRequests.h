#pragma once

// The requests of the visitor's featured members:
//
//   1  /uic/vipinfo.php (API host), the visitor's featured members: channelid, sysver, width,
//      height (the screen's pixels, "%g"), token (a device digest), clientid=11, devflag, mac
//      /partner/i/vip_user_pic_change.php (the photo watermark host): a featured photo at the size
//      asked, url, width, height ("%g"), qulity=70
//
// Every text taken from the device or the service (a `pic` address among them) goes in escaped as
// one parameter value. Replies are read once into the structs below.

#include "kit/foundation/ValueFwd.h"
#include "kit/graphics/Geometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zelmora {

class THttpAsyncAction;
class THttpAsyncActionDelegate;

struct RecommendRequester {
    uint32_t channelID = 1;
    std::string deviceID;
    std::string deviceMAC;
    std::string systemVersion;
    kit::ui::Size screenPixels; // The main screen's current display mode.

    static RecommendRequester current();
};

struct RecommendRequest {
    std::string url;
    std::string parameters;
    uint32_t catalog = 0;

    std::shared_ptr<THttpAsyncAction> action(std::weak_ptr<THttpAsyncActionDelegate> delegate) const;
};

// One featured member: `uid` read from its text (0 when it names none) and the photo address.
struct FeaturedEntry {
    uint32_t uid = 0;
    std::string pic;
};

struct FeaturedReply {
    int retcode = 0;
    std::vector<FeaturedEntry> vip;

    static FeaturedReply read(const kit::Value& reply);
};

class RecommendRequests {
public:
    static constexpr uint32_t CATALOG_FEATURED = 1;

    static RecommendRequest vipInfo(const RecommendRequester& requester, std::string_view word);
    // Lower-case hex MD5 of the device id, the shared word and the client id 11.
    static std::string vipToken(std::string_view deviceID, std::string_view word);
    static std::string watermarkUrl(const std::string& pic, kit::ui::Size size);
};

} // namespace zelmora
