#pragma once

// The customer service's side of the chat: it is not on the chat link. A message the member writes
// to the service (chat partner 1) is posted as feedback; the service's replies come back as
// administrator mail, fetched at every start of the chat hub and kept as chat messages of partner 1
// (type 1002). Both requests go to the main API host as multipart forms:
//
//   /javaapi/api_feedback.php  uid, token, client_type "iphone4", channelId, versionId (the version
//                              text as a single-precision number times 1000: "4.2" gives 4200), text
//   /msg/listadm.php           uid, token, page_size "50", p "1", filter "1", type "3", channelId,
//                              clientid, mintime (seconds since 1970 with six decimals)
//
// A mail list reply: {"retcode": 1, "msg_list": [ {"msg_id", "send_time" (seconds),
// "user_info_detail", "nickname", "to_status" (non-zero: read)} ]}.

#include "Chat/ChatRequest.h"
#include "Modal/ChatMessage.h"

#include "kit/foundation/Value.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zelmora {

class CustomerServiceRequests {
public:
    static constexpr std::uint32_t kServiceUid = 1;
    static constexpr std::uint32_t kMailCheckTag = 1;
    // Feedback posts take tags from here upwards, one of their own each.
    static constexpr std::uint32_t kFirstFeedbackTag = 100;

    // Both are forms without files, sent by ChatRequest::formAction.
    static ChatRequest feedback(const ChatMessage& message, std::uint32_t tag);
    static ChatRequest mailCheck(const std::string& mintime);
    struct Reply {
        std::shared_ptr<ChatMessage> message;
        bool hasServiceId = false; // The id is the service's "msg_id", not one made from the time.
    };
    // The replies of a mail list, each dated and identified by `handlingTime` when the mail lacks
    // its own time or id; a time after `handlingTime` is taken as `handlingTime`.
    static std::vector<Reply> repliesOf(const kit::Value& reply, double handlingTime);
    static std::uint32_t versionId(std::string_view appVer);
    // Seconds since 1970 with six decimals, as mintime travels and is kept.
    static std::string timeText(double seconds);
};

} // namespace zelmora
