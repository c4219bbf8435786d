/*
 * Builds both impression requests through one helper and turns their replies into plain
 * structures. Neither reader judges the retcode; a missing one reads as 0, which is not success.
 */
#include "Fate/ImpressRequests.h"

#include "Connect/ParameterText.h"
#include "Connect/ServiceHosts.h"
#include "Extends/NSDictionary+Additions.h"
#include "Modal/UserInfo.h"

namespace zelmora {

namespace {

// The arguments must keep the order of the placeholders in the format text.
FateRequest impress(const FateRequester& requester, const char* fun, const std::string& lang, uint32_t catalog)
{
    return { ServiceHosts::shared().apiHost + "/app.php",
        formatParameters("action=impress&fun=%@&uid=%d&token=%@&lang=%@", fun, requester.uid, requester.token, lang),
        catalog };
}

} // namespace

ImpressSamplesReply ImpressSamplesReply::read(const kit::Value& reply)
{
    ImpressSamplesReply read;
    read.retcode = getIntValueForKey(reply, "retcode", 0);
    // A missing list reads as an empty array, so no members result.
    for (const auto& item : getArrayValueForKey(reply, "list", kit::Value::array())) {
        auto member = std::make_shared<UserInfo>();
        member->uid = uint32_t(getIntValueForKey(item, "uid", 0));
        member->avatarURL = getWholeStringValueForKey(item, "avatar", "");
        // The single impression id is wrapped in an array of one text, "0" when missing, and its
        // wording travels in extData.
        member->arrayImpress = kit::Value::array({ getWholeStringValueForKey(item, "impid", "0") });
        member->extData = getStringValueForKey(item, "desc", "");
        read.members.push_back(member);
    }
    return read;
}

ImpressTitlesReply ImpressTitlesReply::read(const kit::Value& reply)
{
    return { getIntValueForKey(reply, "retcode", 0), getArrayValueForKey(reply, "title", kit::Value::array()) };
}

FateRequest ImpressRequests::samples(const FateRequester& requester, const std::string& lang)
{
    return impress(requester, "spshow", lang, CATALOG_SAMPLES);
}

FateRequest ImpressRequests::titles(const FateRequester& requester, const std::string& lang)
{
    return impress(requester, "title", lang, CATALOG_TITLES);
}

} // namespace zelmora
