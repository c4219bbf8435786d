#pragma once

// The requests of the settings screens, all GET:
//
//   push settings      /mobile/get_pushid.php, /mobile/record_pushid.php   API host (PushSetting's texts)
//   paid-service check /cc/ccquery.php                                     API host
//   reminder distance  /geo/userDis.php                                    second API host (LocationSetting's text)
//
// and the address of the activities page, /w/appm15/iphone/hdzq.jsp on the web host:
//   uid, sex, clientid, channelid, ver, lang
//
// Each screen runs its own queue, so the catalog numbers only tell one screen's replies apart.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace zelmora {

struct LocationSetting;
struct PushSetting;
class THttpAsyncAction;
class THttpAsyncActionDelegate;

// Who asks, read once from the shared state.
struct MoreRequester {
    uint32_t uid = 0;
    std::string token;
    std::string pushToken; // Empty until the platform gave one.
    std::string language;  // The first preferred language.
    uint32_t clientID = 11;
    uint32_t channelID = 1;
    std::string appVer;
    std::string appLang;

    static MoreRequester current();
};

struct MoreRequest {
    std::string url;
    std::string parameters;
    uint32_t catalog = 0;

    std::shared_ptr<THttpAsyncAction> action(std::weak_ptr<THttpAsyncActionDelegate> delegate) const;
};

class MoreRequests {
public:
    static constexpr uint32_t CATALOG_GET_PUSH_SETTING = 1;
    static constexpr uint32_t CATALOG_COMMIT_PUSH_SETTING = 2;
    static constexpr uint32_t CATALOG_CHECK_IS_VIP = 1;
    static constexpr uint32_t CATALOG_UPLOAD_DISTANCE = 2;

    static MoreRequest getPushSetting(const MoreRequester& requester);
    static MoreRequest commitPushSetting(const MoreRequester& requester, const PushSetting& setting);
    static MoreRequest checkIsVIP(const MoreRequester& requester);
    static MoreRequest uploadLocationNotifyDistance(const MoreRequester& requester, const LocationSetting& setting);
    // Opened in the web screen, not sent.
    static std::string activityPageUrl(const MoreRequester& requester, std::string_view sex);
};

} // namespace zelmora
