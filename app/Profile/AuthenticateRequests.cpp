/*
 * Describes the authentication requests and reads the reply that lists the kinds. Each request
 * pairs an address on the API host with its parameters and a catalog number, by which the receiver
 * tells the replies apart; sending is left to the caller. The two number mappings translate
 * between the service and the screens.
 */
#include "Profile/AuthenticateRequests.h"

#include "Connect/ParameterText.h"
#include "Connect/ServiceHosts.h"
#include "Extends/NSDictionary+Additions.h"

#include "kit/foundation/UserDefaults.h"

namespace zelmora {

namespace {

constexpr int kIdentityNumber = 2;
constexpr int kEducationNumber = 9;
constexpr int kPropertyNumber = 16;
constexpr int kIdentityType = 0;
constexpr int kEducationType = 1;
constexpr int kPropertyType = 2;

} // namespace

// A missing retcode reads as 0 and so counts as a failure. `info` stays unset unless it is an
// array; an empty array gives an empty list, which callers can tell from nothing.
AuthListReply AuthListReply::read(const kit::Value& reply)
{
    AuthListReply result;
    result.retcode = getIntValueForKey(reply, "retcode", 0);
    const kit::Value* info = kit::findValue(reply, "info");
    if (info && info->is_array())
        result.info = std::vector<kit::Value>(info->begin(), info->end());
    return result;
}

// Undoes viewTypeFor for the three named kinds: 9 becomes 1 there and 9 again here. A kind added
// to one switch has to be added to the other.
int AuthenticateRequests::serviceNumberFor(int viewType)
{
    switch (viewType) {
    case kPropertyType:
        return kPropertyNumber;
    case kEducationType:
        return kEducationNumber;
    case kIdentityType:
        return kIdentityNumber;
    default:
        return viewType;
    }
}

int AuthenticateRequests::viewTypeFor(int serviceNumber)
{
    switch (serviceNumber) {
    case kIdentityNumber:
        return kIdentityType;
    case kEducationNumber:
        return kEducationType;
    case kPropertyNumber:
        return kPropertyType;
    default:
        return serviceNumber;
    }
}

std::string AuthenticateRequests::getCurrentLanguage()
{
    const auto first = kit::UserDefaults::standard().firstPreferredLanguage();
    return first == "zh-Hans" || first == "zh-Hant" ? "zh" : "en";
}

ProfileRequest AuthenticateRequests::getAuthListData(const ProfileRequester& requester, const std::string& lang)
{
    return { ServiceHosts::apiUrl("/photo/http_certget.php"),
        formatParameters("uid=%d&token=%@&lang=%@", requester.uid, requester.token, lang), CATALOG_LIST };
}

ProfileRequest AuthenticateRequests::uploadAuthenPhoto(const ProfileRequester& requester, int serviceNumber)
{
    return { ServiceHosts::apiUrl("/photo/http_certupload.php"),
        formatParameters("uid=%d&type=%d&token=%@", requester.uid, serviceNumber, requester.token), CATALOG_UPLOAD };
}

// The requester's own uid fills both `q_uid` and `uid`, in keeping with `ifself=1`.
ProfileRequest AuthenticateRequests::quryAuthInfo(const ProfileRequester& requester)
{
    // The code list is the program's own text, sent as the service reads it.
    return { ServiceHosts::apiUrl("/uic/infoquery.php"),
        formatParameters("q_uid=%d&userinfotypes=", requester.uid) + "[238]"
            + formatParameters("&token=%@&uid=%d&ifself=1", requester.token, requester.uid),
        CATALOG_STATE };
}

} // namespace zelmora
