#pragma once

// The chat screen's requests to the API host:
//
//   110  GET  /mobile/mobile_paychat.php    pays for the chat with stamps:
//                                           uid, token, to_uid, _t, rh, clientid=11
//        POST /photo/http_tandel_file_upload.php   a photo: uid, from_uid (both the member),
//                                           to_uid, token, file field upload_file
//        GET  /photo/http_tandel_file_get.php      a photo's picture: uid, from_uid (the peer),
//                                           file_id, token
//
// `_t` is the time in seconds since 1970 printed with six decimals, without its "."; `rh` the
// lower-case hexadecimal MD5 of member uid, peer uid, the word shared with the service
// (AppSettings::chatPayWord) and `_t`, joined without separators. The signature is never logged.
// Uids travel in decimal.

#include "kit/foundation/Value.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace zelmora {

struct ChatPayRequest {
    std::string url;
    std::string parameters;
    uint32_t catalog = 0;
};

struct ChatPhotoRequest {
    std::string url;
    kit::Value fields = kit::Value::object();
};

class ChatPayRequests {
public:
    static constexpr uint32_t CATALOG_PAY_CHAT = 110;
    static constexpr int32_t CLIENT_ID = 11;

    static std::string timeText(double secondsSince1970);
    static std::string signature(uint32_t uid, uint32_t toUid, std::string_view word, std::string_view timeText);
    static ChatPayRequest chatPay(uint32_t uid, std::string_view token, uint32_t toUid, double now,
        std::string_view word);

    static ChatPhotoRequest photoUpload(uint32_t uid, uint32_t toUid, std::string_view token);
    static ChatPhotoRequest photoDownload(uint32_t uid, uint32_t fromUid, std::string_view fileId,
        std::string_view token);

    // The pay-per-chat answer: `retcode`, 1 when missing.
    static int32_t payChatCode(const kit::Value& reply);
};

} // namespace zelmora
