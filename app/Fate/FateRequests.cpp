#include "Fate/FateRequests.h"

#include "Common/ShareData.h"
#include "Connect/ParameterText.h"
#include "Connect/ServiceHosts.h"
#include "Extends/NSDictionary+Additions.h"

namespace zelmora {

namespace {

constexpr uint32_t kClientId = 11;

std::string api(const char* path) { return ServiceHosts::shared().apiHost + path; }

FateReply readReply(const kit::Value& reply, int missingRetcode)
{
    return { getIntValueForKey(reply, "retcode", missingRetcode), getStringValueForKey(reply, "msg", "") };
}

std::string greetingParameters(const FateRequester& requester, uint32_t to, uint32_t src, const FateText& text)
{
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
    return { share.currentUid(), share.deviceInfo()->token, share.deviceInfo()->appLang };
}

FateText FateText::current()
{
    const auto& share = ShareData::sharedInstance();
    return { share.getMatchSetting(), share.getMatchSettingContent().value_or("") };
}

FateReply FateReply::stampCheck(const kit::Value& reply) { return readReply(reply, -1); }

FateReply FateReply::send(const kit::Value& reply) { return readReply(reply, 0); }

FateRequest FateRequests::getSendMailPermissions(const FateRequester& requester, uint32_t to, uint32_t src)
{
    return { api("/msg/send.php"),
        formatParameters("from=%d&to=%d&token=%@&clientid=%d&lang=%@&src=%d&lang=%@", requester.uid, to, requester.token,
            kClientId, requester.appLang, src, requester.appLang),
        CATALOG_STAMP_CHECK };
}

FateRequest FateRequests::sendFateTemplate(const FateRequester& requester, uint32_t to, uint32_t src,
    const FateText& text, std::string_view suffix, std::string_view tail)
{
    std::string parameters = greetingParameters(requester, to, src, text);
    parameters.append(suffix).append(tail);
    return { api("/msg/dosend.php"), std::move(parameters), CATALOG_SEND };
}

} // namespace zelmora
