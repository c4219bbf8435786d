/*
 * Builds the two form requests to the customer service and turns its mail list into chat messages.
 * Both requests start from the signed-in member's fields, add their own and leave through
 * serviceFormRequest, which sets host, path and tag. On the way back repliesOf takes the mails one
 * by one and replyOf fills a message from each. Nothing is sent or stored here; the caller
 * supplies the tag of a feedback post and the handling time of a reply.
 */
#include "Chat/CustomerServiceRequests.h"

#include "Common/ShareData.h"
#include "Connect/ServiceHosts.h"
#include "Extends/NSDictionary+Additions.h"
#include "Modal/DeviceInfo.h"
#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"

#include <algorithm>

namespace zelmora {

namespace {

// The member and device fields both requests start with.
kit::Value signedInParameters()
{
    // Read anew for each request, so a changed member or token takes effect with the next one.
    auto& shareData = ShareData::sharedInstance();
    kit::Value parameters = kit::Value::object();
    parameters["uid"] = std::to_string(shareData.currentUid());
    parameters["token"] = shareData.deviceInfo()->token;
    return parameters;
}

constexpr const char* kFeedbackPath = "/javaapi/api_feedback.php";
constexpr const char* kMailListPath = "/msg/listadm.php";

ChatRequest serviceFormRequest(const char* path, kit::Value fields, std::uint32_t tag)
{
    ChatRequest request;
    request.url = ServiceHosts::shared().apiHost + path;
    request.fields = std::move(fields);
    request.catalog = tag;
    return request;
}

CustomerServiceRequests::Reply replyOf(const kit::Value& mail, double handlingTime)
{
    auto message = std::make_shared<ChatMessage>();
    message->msgType = ChatMessage::kServiceMailType;
    message->msgId = getWholeStringValueForKey(mail, "msg_id", ChatMessage::timeBasedMessageId(handlingTime));
    // Never later than now, like any received message: the chat screen pages back from now, and a
    // service clock ahead of this device's would keep the mail off it.
    auto now = static_cast<std::int64_t>(handlingTime);
    // 0 stands for a missing time. With a handling time of 1000.7, a send time of 900 stays 900,
    // while 1200 and a missing one both become 1000.
    std::int64_t sentAt = getLongLongValueValueForKey(mail, "send_time", 0);
    message->createdAt = sentAt != 0 ? std::min(sentAt, now) : now;
    message->content = getStringValueForKey(mail, "user_info_detail", "") + kit::localized("CheckDetail");
    message->friendUid = CustomerServiceRequests::kServiceUid;
    message->friendNickname = getStringValueForKey(mail, "nickname", "");
    message->isRead = getIntValueForKey(mail, "to_status", 0) != 0;
    message->isAck = false;
    // The id is read again with an empty default, because message->msgId has already been filled
    // from the time when the mail had none.
    return { message, !getWholeStringValueForKey(mail, "msg_id", "").empty() };
}

} // namespace

std::string CustomerServiceRequests::timeText(double seconds) { return kit::format("%f", seconds); }

std::uint32_t CustomerServiceRequests::versionId(std::string_view appVer)
{
    // Single precision throughout: 4.2f * 1000 rounds to 4200, where double arithmetic gives 4199.
    float version = static_cast<float>(kit::doubleValueOfText(appVer));
    float scaled = version * 1000.0f;
    // A negative float has no defined conversion to an unsigned type, so everything not above zero
    // gives 0, as does text without a number. "4.25" gives 4250.
    return scaled > 0 ? static_cast<std::uint32_t>(scaled) : 0;
}

ChatRequest CustomerServiceRequests::feedback(const ChatMessage& message, std::uint32_t tag)
{
    const DeviceInfo& device = *ShareData::sharedInstance().deviceInfo();
    kit::Value parameters = signedInParameters();
    parameters["client_type"] = "iphone4";
    parameters["channelId"] = std::to_string(device.channelID);
    parameters["versionId"] = std::to_string(versionId(device.appVer));
    parameters["text"] = message.content;
    return serviceFormRequest(kFeedbackPath, std::move(parameters), tag);
}

ChatRequest CustomerServiceRequests::mailCheck(const std::string& mintime)
{
    const DeviceInfo& device = *ShareData::sharedInstance().deviceInfo();
    kit::Value parameters = signedInParameters();
    // Asks for one page of at most 50 mails; mintime goes out exactly as the caller passes it.
    parameters["page_size"] = "50";
    parameters["p"] = "1";
    parameters["filter"] = "1";
    parameters["type"] = "3";
    parameters["channelId"] = std::to_string(device.channelID);
    parameters["clientid"] = std::to_string(device.clientID);
    parameters["mintime"] = mintime;
    return serviceFormRequest(kMailListPath, std::move(parameters), kMailCheckTag);
}

std::vector<CustomerServiceRequests::Reply> CustomerServiceRequests::repliesOf(const kit::Value& reply,
    double handlingTime)
{
    std::vector<Reply> replies;
    for (const auto& mail : getArrayValueForKey(reply, "msg_list", kit::Value::array())) {
        // Elements that are no objects are skipped, and a reply without a list gives no messages.
        // The mails of one reply share one handling time.
        if (mail.is_object())
            replies.push_back(replyOf(mail, handlingTime));
    }
    return replies;
}

} // namespace zelmora
