#pragma once

// The requests of the gift screens, all GET on the API host:
//
//   catalog 10000  /app.php       action=giftsystemnew&fun=singlesendgift: uid, token, channelid, clientid,
//                                 bid, pid, send_message, toid (an owned gift given away)
//           1      /app.php       fun=listtypeandhot (the store), fun=getpackageinfo (a pack),
//                                 fun=listowngift (owned gifts; with canuse=1 those that can be given now)
//           10     /app.php       action=giftsystem&fun=listreceivegift / listsendgift: uid, token, page, pagenum
//           11     /msg/send.php  whether a mail may be written to a member: from, to, token, clientid, lang, src
//
// Every text value goes in escaped as one parameter value, so a message a member typed (or a gift
// id from the service) that holds "&toid=..." stays inside its own parameter.

#include "kit/foundation/ValueFwd.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zelmora {

class Gift;
class GiftType;
class THttpAsyncAction;
class THttpAsyncActionDelegate;

// Who asks, read once from the shared state.
struct GiftRequester {
    uint32_t uid = 0;
    std::string token;
    uint32_t channelID = 1;
    uint32_t clientID = 11;
    std::string appLang;

    static GiftRequester current();
};

struct GiftRequest {
    std::string url;
    std::string parameters;
    uint32_t catalog = 0;

    std::shared_ptr<THttpAsyncAction> action(std::weak_ptr<THttpAsyncActionDelegate> delegate) const;
};

class GiftRequests {
public:
    static constexpr uint32_t CATALOG_LIST = 1;
    static constexpr uint32_t CATALOG_RECORDS = 10;
    static constexpr uint32_t CATALOG_MAIL_PERMISSION = 11;
    static constexpr uint32_t CATALOG_SEND_GIFT = 10000;
    static constexpr int kRecordsPerPage = 10;

    static GiftRequest sendGift(const GiftRequester& requester, const Gift& gift, uint32_t toUid);
    static GiftRequest storeGifts(const GiftRequester& requester);
    static GiftRequest packInfo(const GiftRequester& requester, const std::string& pid);
    static GiftRequest usableGifts(const GiftRequester& requester);
    static GiftRequest ownGifts(const GiftRequester& requester);
    static GiftRequest receivedGifts(const GiftRequester& requester, int page);
    static GiftRequest sentGifts(const GiftRequester& requester, int page);
    static GiftRequest mailPermission(const GiftRequester& requester, uint32_t toUid, unsigned src);
};

// How the lists of the service become gift groups.
struct GiftTypeReading {
    // The gifts of `list` (dictionaries, others skipped), each with the owned-gift id `bid`.
    static std::vector<std::shared_ptr<Gift>> gifts(const kit::Value& list, const std::string& bid);
    // The store's hot groups (`specialpro`) and categories (`normalpro`).
    static std::vector<std::shared_ptr<GiftType>> hotGroups(const kit::Value& reply);
    static std::vector<std::shared_ptr<GiftType>> categories(const kit::Value& reply);
    // Groups of owned gifts (`data`); `isSendDefault` is what a missing "is_send" counts as.
    static std::vector<std::shared_ptr<GiftType>> ownedGroups(const kit::Value& reply, int isSendDefault);
};

} // namespace zelmora
