#pragma once

// The member's account pages on the main API host.
//
// `/app.php` with `action=serviceNew&func=has_service` lays out the account centre: sections of
// rows (`pro_text` with colour marks like "<B1002C>12</>", `pro_text_add`, `pro_text_de`,
// `pro_btn_title`) each carrying a product; flag -1 marks the special rows ("stamp" opens the buy
// centre, "stampread" takes the free read-mail stamp, "gift" opens the gift store), the others
// sell their product. `/mobile/iphone_pad.php` gives a member the free read-mail stamp once:
// retcode 1, then -1 ever after.

#include "tools/devservice/GreetingStore.h"
#include "tools/devservice/HostServer.h"
#include "tools/devservice/PurchaseStore.h"
#include "tools/devservice/ServiceContext.h"

#include "kit/foundation/Value.h"

namespace devservice {

class AccountHandlers {
public:
    static constexpr int kGiftsReceived = 3; // The demo members' gifts; nothing sends gifts here yet.
    static constexpr int TAKEN_BEFORE = -1;

    AccountHandlers(ServiceContext& context, PurchaseStore& purchases, GreetingStore& stamps)
        : m_context(context)
        , m_purchases(purchases)
        , m_stamps(stamps)
    {
    }

    void install(HostServer& api);
    // The balance shown with a service, for the services that have one.
    static std::string balanceOf(int serviceId);

private:
    void accountCentre(Exchange& exchange);
    void takeReadMailStamp(Exchange& exchange);
    kit::Value servicesSection(std::int64_t uid);
    kit::Value stampsSection(std::int64_t uid);
    kit::Value giftsSection();

    ServiceContext& m_context;
    PurchaseStore& m_purchases;
    GreetingStore& m_stamps;
};

} // namespace devservice
