#pragma once

// The requests of the voice clip controller, both multipart POSTs to the API host, each run under
// its clip's id (one request per clip at a time):
//
//   upload   /soundmsg/send.php      stream (the clip file, named "<id>.amr"), from, to, length,
//                                    filetype=amr, content (only when given), self_pay, fxbc, token,
//                                    then every extra parameter, replacing a field of the same name
//   download /soundmsg/download.php  uid, boxtype ("inbox" or "outbox"), msgid, token
//
// self_pay: "0" for the self-pay code 0, "1" for 1 and 2, absent for any other; fxbc "1" for 2 only.
// The upload answers JSON; the download answers the clip's bytes, or JSON when it fails.

#include "kit/foundation/Value.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zelmora {

// Who asks: read once from the shared state, so that building a request needs no singleton.
struct SpeechRequester {
    uint32_t uid = 0;
    std::string token;

    static SpeechRequester current();
};

// The parts of a TFHttpAsyncAction.
struct SpeechRequest {
    std::string url;
    kit::Value dicParameters;
    kit::Value fileInfo; // Form field name -> file path; null for none.
    uint32_t tag = 0;
};

struct SpeechUpload {
    std::filesystem::path clipFile;
    uint32_t speechLength = 0;
    std::string toUid;
    std::optional<std::string> mailContent;
    uint32_t selfPay = 0;
    kit::Value additionDict; // A dictionary, or null for none.
};

struct SpeechUploadReply {
    int retcode = 0;
    std::string error;
    // The clip's id on the service: the `outbox_id` text of `msgid`, when `msgid` is an object
    // holding one.
    std::optional<std::string> outboxId;

    static SpeechUploadReply fromReply(const kit::Value& reply);
};

class SpeechRequests {
public:
    static constexpr uint32_t TAG_UPLOAD = 100;
    static constexpr uint32_t TAG_DOWNLOAD = 101;

    static SpeechRequest upLoadSpeech(const SpeechRequester& requester, const SpeechUpload& upload);
    static SpeechRequest downLoadSpeech(const SpeechRequester& requester, std::string_view msgId,
        std::string_view uid, std::string_view boxType);
};

} // namespace zelmora
