#pragma once

// The requests of the account pages, on the API host, and their replies read once:
//
//   account centre  1  GET   /app.php               action=serviceNew, func=has_service: the sections
//                   2  GET   /mobile/iphone_pad.php  take the free read-mail stamp
//   my account      2  POST  /app.php               action=service, fun=has_service, flag=1: services,
//                                                   gifts and both stamp counts
//                   1  GET   /mobile/iphone_pad.php  take the free read-mail stamp
//                   0  GET   /mobile/stampnum.php    both stamp counts

#include "Purchase/AccountSectionModel.h"
#include "Purchase/PurchaseRequests.h"

#include "kit/foundation/Value.h"

#include <string>
#include <vector>

namespace zelmora {

struct AccountDataReply {
    int retcode = 0;
    std::vector<AccountSectionModel> sections;

    static AccountDataReply from(const kit::Value& reply);
};

// One service of the my-account page, with the type word of its id.
struct MyAccountService {
    int serviceId = 0;
    std::string type;
    std::string desc;
    std::string serviceName;
    std::string expiryTime;
    std::string balance;

    // The type word of a service id: "mailread", "diamond", ...; the empty text for others.
    static std::string typeOfServiceId(int serviceId);
    // The end date ("Valid until 2027-01-31" when the expiry holds a date and a time) and, for the
    // mobile package and gold membership, the balance after two spaces.
    std::string expiryAndBalanceLine() const;
};

struct MyAccountReply {
    bool ok = false; // Retcode 1, 2 or -2.
    int gift = 0;
    int num = 0;
    int kxnum = 0;
    std::vector<MyAccountService> services;

    static MyAccountReply from(const kit::Value& reply);
};

// Taking the free read-mail stamp: the retcode says whether it was taken (ReadMailStamp).
struct ReadMailStampReply {
    int retcode = 0;

    static ReadMailStampReply from(const kit::Value& reply);
};

struct StampCountsReply {
    bool ok = false;
    int num = 0;
    int kxnum = 0;

    static StampCountsReply from(const kit::Value& reply);
};

class PurchaseAccountRequests {
public:
    static constexpr uint32_t CATALOG_ACCOUNT_DATA = 1;
    static constexpr uint32_t CATALOG_ACCOUNT_STAMP = 2;
    static constexpr uint32_t CATALOG_MY_STAMP_INFO = 0;
    static constexpr uint32_t CATALOG_MY_STAMP = 1;
    static constexpr uint32_t CATALOG_MY_SERVICES = 2;

    static PurchaseRequest getAccountData(const PurchaseRequester& requester);
    static PurchaseRequest getReadMailStamp(const PurchaseRequester& requester, uint32_t catalog);
    static PurchaseRequest getAllService(const PurchaseRequester& requester);
    static PurchaseRequest getStampInfo(const PurchaseRequester& requester);
};

} // namespace zelmora
