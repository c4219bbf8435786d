#pragma once

// Greetings on the main API host.
//
// `/msg/send.php` tells whether a greeting should carry a stamp: 1 (with the balance in `msg`)
// while the member holds stamps, so that the client asks; 0 once none is left.
// `/msg/dosend.php` sends one: with `self_pay=1` it takes a stamp (-8 when none is left); without,
// it is free up to FREE_GREETINGS_PER_DAY in any 24 hours and refused with -8 beyond, which makes
// the client offer stamps. A text of the member's own is also delivered as site mail (setOnDelivered).
// The service's own text (`withtype=1`) or the member's `content` (not
// empty, at most 1024 UTF-16 units) is kept with the greeting.

#include "tools/devservice/GreetingStore.h"
#include "tools/devservice/HostServer.h"
#include "tools/devservice/ServiceContext.h"

#include <functional>
#include <string>

namespace devservice {

class GreetingHandlers {
public:
    static constexpr int FREE_GREETINGS_PER_DAY = 3;
    static constexpr int NO_SUCH_MEMBER = -1;
    static constexpr int BAD_TEXT = -2;
    static constexpr int NO_STAMP_OR_SERVICE = -8;
    static constexpr const char* SYSTEM_TEXT = "Hi! I came across your profile and would like to get to know you.";

    GreetingHandlers(ServiceContext& context, GreetingStore& greetings)
        : m_context(context)
        , m_greetings(greetings)
    {
    }

    void install(HostServer& api);

    // Told of every greeting or mail with a text of the member's own, once it is stored.
    using Delivered = std::function<void(std::int64_t from, std::int64_t to, const std::string& text)>;
    void setOnDelivered(Delivered delivered) { m_onDelivered = std::move(delivered); }

private:
    void stampCheck(Exchange& exchange);
    void send(Exchange& exchange);
    // The sender, after the token and both members have been checked; no value after a refusal.
    std::optional<std::int64_t> admitGreeting(Exchange& exchange);
    void sendPaid(Exchange& exchange, std::int64_t from, const std::string& text);
    void sendFree(Exchange& exchange, std::int64_t from, const std::string& text);

    void delivered(Exchange& exchange, std::int64_t from, const std::string& text);

    ServiceContext& m_context;
    GreetingStore& m_greetings;
    Delivered m_onDelivered;
};

} // namespace devservice
