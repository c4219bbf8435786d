/*
 * Checks, stores and announces greetings between members. Both endpoints pass through
 * admitGreeting first, which settles sender and receiver; sending then picks the text and takes
 * either the paid or the free path. Stamps and past greetings live in the store, and the delivery
 * callback runs once the store has accepted a greeting.
 */
#include "tools/devservice/GreetingHandlers.h"

#include "tools/devservice/TokenGate.h"

#include "kit/foundation/Text.h"

namespace devservice {

namespace {

constexpr std::int64_t DAY = 24 * 60 * 60;
constexpr std::size_t MAX_TEXT_LENGTH = 1024;

kit::Value refusal(int code, std::string_view message) { return { { "retcode", code }, { "msg", message } }; }

std::string stampsText(int count) { return count == 1 ? "1 stamp" : std::to_string(count) + " stamps"; }

} // namespace

void GreetingHandlers::install(HostServer& api)
{
    api.route("/msg/send.php", [this](Exchange& exchange) { stampCheck(exchange); });
    api.route("/msg/dosend.php", [this](Exchange& exchange) { send(exchange); });
}

// Writes the refusal itself when sender or receiver does not fit, so a caller that gets no value
// just returns and must not reply again. A missing "from" reads as -1 and a missing "to" as 0.
std::optional<std::int64_t> GreetingHandlers::admitGreeting(Exchange& exchange)
{
    auto uid = TokenGate::admit(m_context, exchange);
    if (!uid)
        return std::nullopt;
    if (exchange.integer("from", -1) != *uid) {
        exchange.replyJson(refusal(NO_SUCH_MEMBER, "the token belongs to another member"));
        return std::nullopt;
    }
    auto to = exchange.integer("to", 0);
    // Greeting oneself is refused with the same code as an unknown receiver.
    if (to == *uid || !m_context.members.find(to)) {
        exchange.replyJson(refusal(NO_SUCH_MEMBER, "no such member to greet"));
        return std::nullopt;
    }
    return uid;
}

void GreetingHandlers::stampCheck(Exchange& exchange)
{
    auto from = admitGreeting(exchange);
    if (!from)
        return;
    int stamps = m_greetings.stamps(*from);
    if (stamps == 0)
        return exchange.replyJson({ { "retcode", 0 }, { "msg", "" } });
    exchange.replyJson({ { "retcode", 1 },
        { "msg", "You have " + stampsText(stamps) + ". A greeting with a stamp is shown first. Use one?" } });
}

void GreetingHandlers::send(Exchange& exchange)
{
    auto from = admitGreeting(exchange);
    if (!from)
        return;
    // With withtype=1 whatever came in content is ignored.
    std::string text = exchange.value("withtype") == "1" ? SYSTEM_TEXT : exchange.value("content");
    if (text.empty() || kit::text::utf16Length(text) > MAX_TEXT_LENGTH)
        return exchange.replyJson(refusal(BAD_TEXT, "a greeting needs a text of at most 1024 characters"));
    if (exchange.value("self_pay") == "1")
        sendPaid(exchange, *from, text);
    else
        sendFree(exchange, *from, text);
}

void GreetingHandlers::sendPaid(Exchange& exchange, std::int64_t from, const std::string& text)
{
    // Checks and takes the stamp in a single store call, so a separate look at the balance
    // beforehand is not needed.
    if (!m_greetings.takeStamp(from))
        return exchange.replyJson(refusal(NO_STAMP_OR_SERVICE, "no stamps left"));
    if (!m_greetings.record(from, exchange.integer("to"), text, true, m_context.now()))
        return exchange.replyJson(refusal(NO_SUCH_MEMBER, "the greeting could not be stored"));
    delivered(exchange, from, text);
    exchange.replyJson({ { "retcode", 1 },
        { "msg", "Greeting sent with a stamp; " + stampsText(m_greetings.stamps(from)) + " left." } });
}

// Called after record has succeeded. The callback is tested first because calling an empty
// std::function throws; the service's own text is not passed on.
void GreetingHandlers::delivered(Exchange& exchange, std::int64_t from, const std::string& text)
{
    if (m_onDelivered && exchange.value("withtype") != "1")
        m_onDelivered(from, exchange.integer("to"), text);
}

void GreetingHandlers::sendFree(Exchange& exchange, std::int64_t from, const std::string& text)
{
    // Read once, so that the limit and the stored time use the same moment.
    auto now = m_context.now();
    // A sliding window, not a calendar day: after free greetings at 10:00, 11:00 and 12:00 the
    // next one is possible at 10:00 the following day.
    if (m_greetings.freeGreetingsAfter(from, now - DAY) >= FREE_GREETINGS_PER_DAY)
        return exchange.replyJson(refusal(NO_STAMP_OR_SERVICE, "no free greetings left today"));
    if (!m_greetings.record(from, exchange.integer("to"), text, false, now))
        return exchange.replyJson(refusal(NO_SUCH_MEMBER, "the greeting could not be stored"));
    delivered(exchange, from, text);
    exchange.replyJson({ { "retcode", 1 }, { "msg", "" } });
}

} // namespace devservice
