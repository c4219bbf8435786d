/*
 * Builds the chat's payment and photo requests as ChatRequest values and sends nothing itself. The
 * payment carries a signed parameter text, while the photo requests start from payFormRequest()
 * and add form fields. The catalog set in each tells their answers apart.
 */
#include "Chat/ChatPayRequests.h"

#include "Connect/ParameterText.h"
#include "Connect/ServiceHosts.h"
#include "Extends/NSDictionary+Additions.h"
#include "kit/foundation/Digest.h"
#include "kit/foundation/Format.h"

#include <algorithm>

namespace zelmora {

namespace {

constexpr const char* kPayChatPath = "/mobile/mobile_paychat.php";
constexpr const char* kPhotoUploadPath = "/photo/http_tandel_file_upload.php";
constexpr const char* kPhotoDownloadPath = "/photo/http_tandel_file_get.php";

ChatRequest payFormRequest(const char* path, uint32_t catalog)
{
    ChatRequest request;
    request.url = ServiceHosts::shared().apiHost + path;
    request.catalog = catalog;
    return request;
}

} // namespace

std::string ChatPayRequests::timeText(double secondsSince1970)
{
    // "%f" prints six decimals, so without the dot the text counts microseconds: 1700000000.25
    // becomes "1700000000.250000" and then "1700000000250000".
    auto text = kit::format("%f", secondsSince1970);
    text.erase(std::remove(text.begin(), text.end(), '.'), text.end());
    return text;
}

std::string ChatPayRequests::signature(uint32_t uid, uint32_t toUid, std::string_view word, std::string_view timeText)
{
    // Uids 12 and 34 with the word "w" and the time "5" hash the text "1234w5"; any other order
    // gives another digest.
    return kit::digest::md5Hex(std::to_string(uid) + std::to_string(toUid) + std::string(word) + std::string(timeText));
}

ChatRequest ChatPayRequests::chatPay(uint32_t uid, std::string_view token, uint32_t toUid, double now,
    std::string_view word)
{
    // Formatted once and used twice: `_t` and the hashed text must hold the same digits, or the
    // signature would not belong to the time sent with it.
    auto time = timeText(now);
    auto rh = signature(uid, toUid, word, time);
    ChatRequest request;
    request.url = ServiceHosts::shared().apiHost + kPayChatPath;
    request.parameters = formatParameters("uid=%u&token=%@&to_uid=%u&_t=%@&rh=%@&clientid=%d", uid, std::string(token),
        toUid, time, rh, CLIENT_ID);
    request.catalog = CATALOG_PAY_CHAT;
    return request;
}

ChatRequest ChatPayRequests::photoUpload(uint32_t uid, uint32_t toUid, std::string_view token)
{
    auto request = payFormRequest(kPhotoUploadPath, CATALOG_PHOTO_UPLOAD);
    request.fields["uid"] = std::to_string(uid);
    request.fields["from_uid"] = std::to_string(uid);
    request.fields["to_uid"] = std::to_string(toUid);
    request.fields["token"] = std::string(token);
    return request;
}

ChatRequest ChatPayRequests::photoDownload(uint32_t uid, uint32_t fromUid, std::string_view fileId,
    std::string_view token)
{
    auto request = payFormRequest(kPhotoDownloadPath, CATALOG_PHOTO_DOWNLOAD);
    request.fields["uid"] = std::to_string(uid);
    request.fields["from_uid"] = std::to_string(fromUid);
    request.fields["file_id"] = std::string(fileId);
    request.fields["token"] = std::string(token);
    return request;
}

int32_t ChatPayRequests::payChatCode(const kit::Value& reply)
{
    return getIntValueForKey(reply, "retcode", 1);
}

} // namespace zelmora
