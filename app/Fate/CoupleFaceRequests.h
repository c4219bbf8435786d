#pragma once

// The requests of couple-face matching, on the API host, /app.php, action=facefind, 30 candidates:
//
//   1  GET   fun=getbyuid     for the member's photo on file: uid, token, channelid, clientid=11, num
//   2  POST  fun=getbyupload  for an uploaded photo (the photo as "upload_file"): the same fields,
//                             then setAvatar=1 when the photo is to become the member's avatar
//
// Both answer "retcode" and the candidates in "data" ({"uid", "url", "score"}).

#include "Fate/StarFaceRequests.h"

namespace zelmora {

class CoupleFaceRequests {
public:
    static constexpr uint32_t CATALOG_BY_UID = 1;
    static constexpr uint32_t CATALOG_BY_UPLOAD = 2;
    static constexpr int kCandidateCount = 30;

    static StarFaceRequest getByUid(const StarFaceRequester& requester);
    static StarFaceRequest getByUpload(const StarFaceRequester& requester, std::shared_ptr<const kit::ui::Image> photo,
        bool setAvatar);
};

} // namespace zelmora
