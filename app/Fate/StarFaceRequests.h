#pragma once

// The requests of star-face matching, all on the API host:
//
//   1  GET  /app.php action=facefind&fun=getbyname: uid, token, channelid, clientid=11, name,
//           num=120, agetype, scoretype
//   1  POST /app.php action=facefind&fun=getbyupload (the photo as "upload_file"): uid, token,
//           channelid, clientid=11, num=120, agetype, scoretype
//   3  GET  /msg/dosend_more.php: from, to ("{0:'id',1:'id'}"), token, clientid=11, src=2,
//           by=starface, src (5, the star face's greeting source)
//   1  GET  /app.php action=facefind&fun=superstarlist: uid, token, channelid, clientid=11, findall=1
//
// A star's name and the recipient list go in escaped as parameter values. Replies are read once
// into the structs below.

#include "kit/foundation/ValueFwd.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit::ui {
class Image;
}

namespace zelmora {

class THttpAsyncAction;
class THttpAsyncActionDelegate;

struct StarFaceRequester {
    uint32_t uid = 0;
    std::string token;
    uint32_t channelID = 1;

    static StarFaceRequester current();
};

struct StarFaceRequest {
    std::string url;
    std::string parameters;
    uint32_t catalog = 0;
    std::shared_ptr<const kit::ui::Image> uploadImage; // Sent as a multipart POST when set.

    std::shared_ptr<THttpAsyncAction> action(std::weak_ptr<THttpAsyncActionDelegate> delegate) const;
};

// One resembling member.
struct StarResult {
    uint32_t uid = 0;
    std::string uidText = "0";
    std::string url;
    float score = 0; // 0 to 1.
};

struct StarSearchReply {
    int retcode = 0;
    std::optional<std::vector<StarResult>> data; // Nothing when the reply has no `data` array.

    static StarSearchReply read(const kit::Value& reply);
};

struct GroupGreetingReply {
    int retcode = 0;
    int sucnum = 0;

    static GroupGreetingReply read(const kit::Value& reply);
};

// The stars by index key, in reply order.
struct StarListReply {
    int retcode = 0;
    std::vector<std::string> starKeys;
    std::vector<std::vector<std::string>> starNames;

    static StarListReply read(const kit::Value& reply);
};

class StarFaceRequests {
public:
    static constexpr uint32_t CATALOG_SEARCH = 1;
    static constexpr uint32_t CATALOG_GROUP_GREETING = 3;
    static constexpr uint32_t CATALOG_STAR_LIST = 1;
    static constexpr int kResultCount = 120;
    static constexpr unsigned kGreetingSource = 5;

    static StarFaceRequest getByName(const StarFaceRequester& requester, const std::string& name, int ageType,
        int scoreType);
    static StarFaceRequest getByUpload(const StarFaceRequester& requester, std::shared_ptr<const kit::ui::Image> photo,
        int ageType, int scoreType);
    static StarFaceRequest sendGroupMails(const StarFaceRequester& requester, const std::vector<std::string>& uids);
    static StarFaceRequest superStarList(const StarFaceRequester& requester);
};

} // namespace zelmora
