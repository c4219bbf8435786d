/*
 * Turns a requester, a target member and a text choice into ready GET requests, and reads the
 * replies back into small retcode structs. The current() functions copy what is needed out of the
 * shared state; the builders take those copies as arguments instead of reading ShareData. A caller
 * builds a request, queues what action() returns and later recognises the reply by the catalog
 * number set here.
 */
#include "Fate/FateRequests.h"

#include "Common/ShareData.h"
#include "Connect/ParameterText.h"
#include "Connect/ServiceHosts.h"
#include "Connect/THttpAsyncAction.h"
#include "Extends/NSDictionary+Additions.h"
#include "Modal/ClientId.h"

#include "kit/foundation/Value.h"

namespace zelmora {

namespace {

constexpr uint32_t kArrowChannelId = 1;

constexpr const char* kStampCheckPath = "/msg/send.php";
constexpr const char* kSendPath = "/msg/dosend.php";
constexpr const char* kCupidArrowPath = "/msg/fatesend.php";

FateReply readReply(const kit::Value& reply, int missingRetcode)
{
    return { getIntValueForKey(reply, "retcode", missingRetcode), getStringValueForKey(reply, "msg", "") };
}

std::string greetingParameters(const FateRequester& requester, uint32_t to, uint32_t src, const FateText& text)
{
    // With the system text, withtype=1 takes the place of subject and content, and text.content is
    // ignored even when it is set.
    if (text.systemText) {
        return formatParameters("from=%d&to=%d&withtype=1&token=%@&clientid=%d&src=%d&lang=%@", requester.uid, to,
            requester.token, kClientId, src, requester.appLang);
    }
    return formatParameters("from=%d&to=%d&subject=sent_from_iphone&content=%@&token=%@&clientid=%d&src=%d&lang=%@",
        requester.uid, to, text.content, requester.token, kClientId, src, requester.appLang);
}

} // namespace

FateRequester FateRequester::current()
{
    const auto& share = ShareData::sharedInstance();
    const auto& device = *share.deviceInfo();
    return { share.currentUid(), device.token, device.appLang };
}

FateText FateText::current()
{
    const auto& share = ShareData::sharedInstance();
    // A member without an own greeting gets empty content, which goes out only when systemText is
    // off.
    return { share.getMatchSetting(), share.getMatchSettingContent().value_or("") };
}

std::shared_ptr<THttpAsyncAction> FateRequest::action(std::weak_ptr<THttpAsyncActionDelegate> delegate) const
{
    return THttpAsyncAction::create(url, "GET", parameters, catalog, std::move(delegate));
}

FateReply FateReply::stampCheck(const kit::Value& reply) { return readReply(reply, -1); }

FateReply FateReply::send(const kit::Value& reply) { return readReply(reply, 0); }

CupidReply CupidReply::read(const kit::Value& reply)
{
    return { getIntValueForKey(reply, "retcode", 0), getIntValueForKey(reply, "error", 0) };
}

FateRequest FateRequests::getSendMailPermissions(const FateRequester& requester, uint32_t to, uint32_t src)
{
    // Placeholders are filled by position: lang comes before src here, but after it in the
    // greeting, so the argument lists are not interchangeable.
    return { ServiceHosts::apiUrl(kStampCheckPath),
        formatParameters("from=%d&to=%d&token=%@&clientid=%d&lang=%@&src=%d&lang=%@", requester.uid, to,
            requester.token, kClientId, requester.appLang, src, requester.appLang),
        CATALOG_STAMP_CHECK };
}

FateRequest FateRequests::sendFateTemplate(const FateRequester& requester, uint32_t to, uint32_t src,
    const FateText& text, const ParameterList& extra)
{
    // No separator is added here, so extra.text() is relied on to bring its own leading "&" and to
    // be empty for an empty list.
    return { ServiceHosts::apiUrl(kSendPath), greetingParameters(requester, to, src, text) + extra.text(),
        CATALOG_SEND };
}

FateRequest FateRequests::cupidArrow(const FateRequester& requester, std::string_view deviceInfo)
{
    return { ServiceHosts::apiUrl(kCupidArrowPath),
        formatParameters("deviceinfo=%@&uid=%d&token=%@&clientid=%d&channelid=%d", deviceInfo, requester.uid,
            requester.token, kClientId, kArrowChannelId),
        CATALOG_CUPID_ARROW };
}

} // namespace zelmora
