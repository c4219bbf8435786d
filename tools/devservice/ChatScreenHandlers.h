#pragma once

// What the chat screen asks of the main API host besides the chat link:
//
//   /photo/http_tandel_file_upload.php  keeps the JPEG (`upload_file`, at most 4 MiB) that the
//                                       signed-in member (`uid` = `from_uid`) sends `to_uid`;
//                                       {"retcode":1,"file_id"} or a negative retcode
//   /photo/http_tandel_file_get.php     gives a photo to its sender or recipient (`uid`, the other
//                                       party `from_uid`, `file_id`) as image/jpeg; JSON when not
//   /mobile/mobile_paychat.php          pays one stamp to chat with `to_uid`, checking the signature
//                                       `rh` = MD5 of uid, to_uid, the shared word and `_t`:
//                                       0 paid, -1 no stamp left, -3 bad signature, -5 no member
//
// Photos are files "<id>.jpg" under files/chatphoto with "<id>.json" beside them (from, to).

#include "tools/devservice/HostServer.h"
#include "tools/devservice/ServiceContext.h"

#include <cstdint>
#include <filesystem>
#include <mutex>

namespace devservice {

class GreetingStore;

class ChatScreenHandlers {
public:
    static constexpr int NOT_A_PHOTO = -2;
    static constexpr int NOT_THE_SENDER = -3;
    static constexpr int NO_SUCH_MEMBER = -4;
    static constexpr int NO_SUCH_PHOTO = -5;
    static constexpr int NOT_STORED = -6;
    static constexpr std::size_t MAX_PHOTO_BYTES = 4 * 1024 * 1024;
    static constexpr int PAY_NO_STAMP = -1;
    static constexpr int PAY_BAD_SIGNATURE = -3;
    static constexpr int PAY_NO_MEMBER = -5;

    ChatScreenHandlers(ServiceContext& context, GreetingStore& stamps)
        : m_context(context)
        , m_stamps(stamps)
    {
    }

    void install(HostServer& api);

private:
    void uploadPhoto(Exchange& exchange);
    void downloadPhoto(Exchange& exchange);
    void payChat(Exchange& exchange);
    std::filesystem::path folder() const { return m_context.filesDirectory / "chatphoto"; }

    ServiceContext& m_context;
    GreetingStore& m_stamps;
    std::mutex m_mutex;
    std::int64_t m_lastId = 0;
};

} // namespace devservice
