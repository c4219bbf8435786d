#pragma once

// The requests of identity authentication, all on the API host:
//
//   10  GET  /photo/http_certget.php     the kinds and their states: uid, token, lang ("zh" or "en")
//   11  POST /photo/http_certupload.php  a proof: uid, type (the kind's service number), token, and
//                                        the JPEG `upload_file`
//   12  GET  /uic/infoquery.php          the states read back: q_uid, userinfotypes=[238], token, uid, ifself=1
//
// A kind has a service number (identity 2, education 9, property 16, any other its own number)
// and a view type for the screens (identity 0, education 1, property 2, any other its number).

#include "Profile/ProfileRequests.h"

#include "kit/foundation/Value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zelmora {

// The kinds the service lists, each a dictionary with `status`, `id`, `description` and `name`.
struct AuthListReply {
    int retcode = 0;
    std::optional<std::vector<kit::Value>> info; // Nothing when `info` is not an array.

    bool succeeded() const { return retcode == 1; }
    static AuthListReply read(const kit::Value& reply);
};

class AuthenticateRequests {
public:
    static constexpr uint32_t CATALOG_LIST = 10;
    static constexpr uint32_t CATALOG_UPLOAD = 11;
    static constexpr uint32_t CATALOG_STATE = 12;

    static constexpr int kNotUploaded = 0;
    static constexpr int kUnderReview = 1;
    static constexpr int kAccepted = 2;

    static int serviceNumberFor(int viewType);
    static int viewTypeFor(int serviceNumber);
    // "zh" for a first preferred language of "zh-Hans" or "zh-Hant", else "en".
    static std::string getCurrentLanguage();

    static ProfileRequest getAuthListData(const ProfileRequester& requester, const std::string& lang);
    static ProfileRequest uploadAuthenPhoto(const ProfileRequester& requester, int serviceNumber);
    static ProfileRequest quryAuthInfo(const ProfileRequester& requester);
};

} // namespace zelmora
