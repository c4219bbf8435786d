#pragma once

// The photo broadcasts' requests:
//
//   list    GET  second API host /geo/geoSearchPhoto.php   maxDis=3, loc, uid, info, clientid, ver,
//                                                          p, page_num=10, token           catalog 11
//   upload  POST main API host   /photo/http_upload.php    uid, type=photo, token and the
//                                                          picture as "upload_file"        catalog 10
//
// A device that has no position yet asks around longitude 0, latitude 0.

#include "Connect/THttpAsyncActionDelegate.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kit::ui {
class Image;
}

namespace zelmora {

class THttpAsyncAction;

// Who asks and from where, read once from the shared state.
struct BroadcastRequester {
    uint32_t uid = 0;
    std::string token;
    uint32_t clientID = 0;
    std::string appVer;
    double longitude = 0;
    double latitude = 0;

    static BroadcastRequester current();
};

struct BroadcastRequest {
    std::string url;
    std::string httpMethod;
    std::string parameters;
    uint32_t catalog = 0;
    std::shared_ptr<const kit::ui::Image> uploadImage; // Set on the upload only.

    std::shared_ptr<THttpAsyncAction> action(std::weak_ptr<THttpAsyncActionDelegate> delegate) const;
};

class BroadcastRequests {
public:
    static constexpr uint32_t CATALOG_UPLOAD = 10;
    static constexpr uint32_t CATALOG_LIST = 11;
    static constexpr int PAGE_SIZE = 10;

    static BroadcastRequest broadcastUsers(const BroadcastRequester& requester, unsigned pageIndex);
    static BroadcastRequest uploadPhoto(const BroadcastRequester& requester,
        std::shared_ptr<const kit::ui::Image> image);
};

} // namespace zelmora
