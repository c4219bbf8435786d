#pragma once

// The requests of the background assistant: where each goes, what it says, and the number it runs
// under in the assistant's queue, which is also how its reply finds its handler.
//
// Every kind of request has a key of its own. The fixed kinds take one number each; the meet
// decisions (one per meet card) and the ad clicks (one per ad position) each take a range of their
// own, far above the fixed numbers, so no request can land on another's key: a meet decision on
// card 1 once ran as 13 + 1 and was answered as the emoticon pack list. A card or position outside
// its range gives no request at all.

#include "kit/foundation/Value.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zelmora {

class THttpAsyncAction;
class THttpAsyncActionDelegate;

// Who asks: read once from the shared state, so that building a request needs no singleton.
struct AssistRequester {
    uint32_t uid = 0; // 0 while nobody is signed in.
    std::string token;
    std::string deviceId;
    std::string deviceToken; // The push token; empty until the platform gave one.
    std::string appVer;
    std::string appLang;
    uint32_t channelID = 1;
    uint32_t clientID = 11;
    std::string language; // The first preferred language; empty when the platform names none.

    static AssistRequester current();
};

// The member's push switches as the push settings screen stores them in the settings archive.
struct PushSettings {
    bool on = true;
    bool full = true;
    int sleep = 1;
    int instant = 1;

    static PushSettings fromConfig(const kit::Value& config);
    // 2 for instant pushes plus 1 for quiet hours.
    int timeType() const { return (instant ? 2 : 0) + (sleep ? 1 : 0); }
};

struct AssistRequest {
    std::string url;
    std::string httpMethod = "GET";
    std::optional<std::string> parameters; // Written out, values escaped.
    kit::Value dicParameters;              // Dictionary mode when not null.
    uint32_t catalog = 0;

    std::shared_ptr<THttpAsyncAction> action(std::weak_ptr<THttpAsyncActionDelegate> delegate) const;
};

// What the assistant's replies carry, read once; a missing text reads empty, a missing number 0 and
// a missing or mistyped list or dictionary null.
struct AssistReply {
    // A pack list is read no further: each pack it names is a download and an entry in `eminfo`.
    static constexpr std::size_t kMaxPacks = 200;

    int retcode = 0;
    std::string url;   // Version check: where the new version is.
    std::string msg;   // Version check: the text of the offer.
    int count = 0;     // Unread mail.
    kit::Value tips;   // Intercept products: the tip texts ("msg" as a dictionary).
    kit::Value info;   // Intercept products: the product lists by placement (a dictionary).
    kit::Value images; // Splash: the picture addresses (a list).
    kit::Value packs;  // Emoticon packs: the newest list ("eminfo"), its first kMaxPacks entries.

    // `missingRetcode` is what a reply without retcode counts as.
    static AssistReply read(const kit::Value& reply, int missingRetcode = 0);
};

class AssistRequests {
public:
    static constexpr uint32_t CATALOG_LOCATION_UPLOAD = 1;
    static constexpr uint32_t CATALOG_PUSH_TOKEN = 4;
    static constexpr uint32_t CATALOG_UNREAD_MAIL = 5;
    static constexpr uint32_t CATALOG_VERSION = 6;
    static constexpr uint32_t CATALOG_TAKE_READ_MAIL_STAMP = 7;
    static constexpr uint32_t CATALOG_QUERY_READ_MAIL_STAMP = 8;
    static constexpr uint32_t CATALOG_INTERCEPT_PRODUCTS = 9;
    static constexpr uint32_t CATALOG_SPLASH = 11;
    static constexpr uint32_t CATALOG_FATE_DISCARDED = 12;
    static constexpr uint32_t CATALOG_EMOTICON_PACKS = 14;
    static constexpr uint32_t CATALOG_PUSH_OPENED = 15;
    static constexpr uint32_t CATALOG_MEET_DECISION_BASE = 0x0100'0000;
    static constexpr uint32_t CATALOG_AD_CLICK_BASE = 0x0200'0000;
    static constexpr uint32_t CATALOG_RANGE_SIZE = 0x0100'0000;

    // The check token is the MD5 of the device id, the word shared with the service and the channel.
    static AssistRequest checkNewVersion(const AssistRequester& requester, std::string_view versionCheckWord);
    static AssistRequest getUnreadMailCount(const AssistRequester& requester);
    // A member's registration carries the member's switches; a visitor's carries none.
    static AssistRequest uploadDeviceToken(const AssistRequester& requester, const std::optional<PushSettings>& settings);
    static AssistRequest getInterceptProduct(const AssistRequester& requester);
    static AssistRequest queryIfGotReadMailStamp(const AssistRequester& requester);
    static AssistRequest getReadMailStamp(const AssistRequester& requester);

    static AssistRequest recordPushWithDictionary(const AssistRequester& requester, const kit::Value& zm, int pushState);
    static AssistRequest discardFindFate(std::string query);
    static std::optional<AssistRequest> meetUserProcess(std::string query, uint32_t tag);
    static std::optional<AssistRequest> didClickAd(const AssistRequester& requester, std::string_view adId, int position);

    // The codes go unquoted into the location text and are left out when empty.
    static AssistRequest uploadCurLocation2(const AssistRequester& requester, double longitude, double latitude,
        std::string_view location, std::string_view subLocation);
    static AssistRequest uploadCurLocation(const AssistRequester& requester, double longitude, double latitude);

    // The screen size in pixels.
    static AssistRequest getSplashInfoFromNet(const AssistRequester& requester, double width, double height);
    static AssistRequest getEmPackList();
};

} // namespace zelmora
