/*
 * Builds the me page's request texts from the requester's identity and the service hosts; nothing
 * is sent here.
 */
#include "Profile/PersonalRequests.h"

#include "Connect/ParameterText.h"
#include "Connect/ServiceHosts.h"

namespace zelmora {

namespace {

constexpr uint32_t kSelfSrc = 0;
constexpr int kNoPopup = 0;
constexpr int kIfSelf = 1;

} // namespace

// The member asks for their own record, so q_uid and uid carry the same number: uid 7 gives
// q_uid=7 and uid=7.
ProfileRequest PersonalRequests::getUserInfo(const ProfileRequester& requester, const std::string& posid)
{
    // The code list is the program's own text, sent as the service reads it.
    std::string parameters = formatParameters("q_uid=%d&userinfotypes=", requester.uid) + "[221,238]"
        + formatParameters("&token=%@&uid=%d&src=%d&clientid=11&popup=%d&ifself=%d", requester.token, requester.uid,
            kSelfSrc, kNoPopup, kIfSelf);
    // Left out entirely when empty, so the request carries no blank posid.
    if (!posid.empty())
        parameters += formatParameters("&posid=%@", posid);
    return { ServiceHosts::shared().apiHost + "/uic/infoquery.php", std::move(parameters), CATALOG_USER_INFO };
}

// Returns the complete address with its query, since a web screen opens it rather than the request
// queue.
std::string PersonalRequests::activityUrl(const ProfileRequester& requester, const std::string& sex)
{
    return ServiceHosts::shared().webHost + "/w/appm15/iphone/hdzq.jsp?"
        + formatParameters("uid=%d&sex=%@&clientid=%d&channelid=%d&ver=%@&lang=%@", requester.uid, sex,
            requester.clientID, requester.channelID, requester.appVer, requester.appLang);
}

} // namespace zelmora
