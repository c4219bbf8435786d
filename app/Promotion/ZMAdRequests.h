#pragma once

// The requests of the service's own ads, all GETs on the web pages host:
//
//   ad list       1           /mkt/appyxwz    funType=2, location=iPhone_<position>, the client's
//                                              version, client and channel ids, uid, product=1,
//                                              token, platform=0, the screen's size in points
//   single ad     1001        /mkt/appyxwz    the same without funType
//   click         1000 + id   /mkt/adviewclk  location, uid, product=1, token, ad_id
//   single click  1002        /mkt/adviewclk  the same
//
// A click report runs under its ad's own number, so a second tap on an ad whose report is still
// running sends nothing more. Text values are escaped as parameter values. The login token is part
// of the query because the service needs it; nothing here logs a request. Replies are read once into
// AdListReply and SingleAdReply.

#include "kit/foundation/ValueFwd.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zelmora {

class THttpAsyncAction;
class THttpAsyncActionDelegate;
class ZMAd;

// Who asks, read once from the shared state.
struct AdRequester {
    uint32_t uid = 0; // 0 while nobody is signed in.
    std::string token;
    std::string appVer;
    uint32_t clientID = 11;
    uint32_t channelID = 1;
    int screenWidth = 0;
    int screenHeight = 0;

    static AdRequester current();
};

struct AdRequest {
    std::string url;
    std::string httpMethod = "GET";
    std::string parameters;
    uint32_t catalog = 0;

    std::shared_ptr<THttpAsyncAction> action(std::weak_ptr<THttpAsyncActionDelegate> delegate) const;
};

// The ad list: its ads count only when the status is "show" (a missing status reads "default").
struct AdListReply {
    int retcode = 0;
    std::string status;
    std::vector<std::shared_ptr<ZMAd>> ads; // The entries of "adlist" that are dictionaries.

    bool succeeded() const { return retcode == 1; }
    bool shows() const { return status == "show"; }
    static AdListReply read(const kit::Value& reply);
};

// The single ad of a banner; a reply without retcode counts as refused.
struct SingleAdReply {
    int retcode = -1;
    std::string status; // "show" to show it; "default" when missing.
    std::string actionType;
    uint32_t adId = 0;
    std::string imageUrl;
    std::string target;
    std::string content;
    int showType = 0;
    std::string linkColor;

    bool succeeded() const { return retcode == 1; }
    static SingleAdReply read(const kit::Value& reply);
};

class ZMAdRequests {
public:
    static constexpr uint32_t CATALOG_AD_LIST = 1;
    static constexpr uint32_t CATALOG_AD_CLICK_BASE = 1000;
    static constexpr uint32_t CATALOG_SINGLE_AD = 1001;
    static constexpr uint32_t CATALOG_SINGLE_AD_CLICK = 1002;
    // The edition whose members see no ads.
    static constexpr uint32_t kAdFreeClientID = 25;

    static AdRequest adList(const AdRequester& requester, uint32_t adPos);
    // None for an id whose number would wrap onto another request's.
    static std::optional<AdRequest> adClick(const AdRequester& requester, uint32_t adPos, uint32_t adId);
    static AdRequest singleAd(const AdRequester& requester, int32_t adPosition);
    static AdRequest singleAdClick(const AdRequester& requester, int32_t adPosition, uint32_t adId);
};

} // namespace zelmora
