#pragma once

// The requests of the me page and its info page:
//
//   API host
//    3  GET  /uic/infoquery.php    the own avatar and certificates: q_uid, userinfotypes=[221,238], token,
//                                  uid, src=0, clientid=11, popup=0, ifself=1[, posid]
//   10  POST /photo/http_upload.php the new avatar (the album request's avatar upload)
//   web pages host
//        /w/appm15/iphone/hdzq.jsp the activities page: uid, sex, clientid, channelid, ver, lang

#include "Profile/ProfileRequests.h"

#include <cstdint>
#include <string>

namespace zelmora {

class PersonalRequests {
public:
    static constexpr uint32_t CATALOG_USER_INFO = 3;
    static constexpr uint32_t CATALOG_UPLOAD_AVATAR = 10;

    static ProfileRequest getUserInfo(const ProfileRequester& requester, const std::string& posid);
    static std::string activityUrl(const ProfileRequester& requester, const std::string& sex);
};

} // namespace zelmora
