#pragma once

// The chat screen's requests to the API host:
//
//   110  GET  /mobile/mobile_paychat.php    pays for the chat with stamps:
//                                           uid, token, to_uid, _t, rh, clientid=11
//   300  POST /photo/http_tandel_file_upload.php   a photo: uid, from_uid (both the member),
//                                           to_uid, token, file field upload_file
//   301  GET  /photo/http_tandel_file_get.php      a photo's picture: uid, from_uid (the peer),
//                                           file_id, token
//
// `_t` is the time in seconds since 1970 printed with six decimals, without its "."; `rh` the
// lower-case hexadecimal MD5 of member uid, peer uid, the word shared with the service
// (AppSettings::chatPayWord) and `_t`, joined without separators. The signature is never logged.
// Uids travel in decimal.

#include "Chat/ChatRequest.h"

#include "kit/foundation/Value.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace zelmora {

class ChatPayRequests {
public:
    static constexpr uint32_t CATALOG_PAY_CHAT = 110;
    // The tags of the photo form actions.
    static constexpr uint32_t CATALOG_PHOTO_UPLOAD = 300;
    static constexpr uint32_t CATALOG_PHOTO_DOWNLOAD = 301;
    static constexpr int32_t CLIENT_ID = 11;

    static std::string timeText(double secondsSince1970);
    static std::string signature(uint32_t uid, uint32_t toUid, std::string_view word, std::string_view timeText);
    static ChatRequest chatPay(uint32_t uid, std::string_view token, uint32_t toUid, double now, std::string_view word);

    static ChatRequest photoUpload(uint32_t uid, uint32_t toUid, std::string_view token);
    static ChatRequest photoDownload(uint32_t uid, uint32_t fromUid, std::string_view fileId, std::string_view token);

    // The pay-per-chat answer: `retcode`, 1 when missing.
    static int32_t payChatCode(const kit::Value& reply);
};

} // namespace zelmora
