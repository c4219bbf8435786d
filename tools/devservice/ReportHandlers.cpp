/*
 * Takes one member's report about another, checks it and appends it to a list in memory. `install`
 * binds the route to `report`, which first has `TokenGate` name the sender, then asks `refusal`
 * for an objection, and stores the form only when there is none. A refused report leaves the list
 * as it was.
 */
#include "tools/devservice/ReportHandlers.h"

#include "tools/devservice/TokenGate.h"

namespace devservice {

namespace {

// Characters, not bytes: statements are mostly Chinese.
size_t characterCount(const std::string& text)
{
    size_t count = 0;
    for (unsigned char byte : text)
        count += (byte & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

} // namespace

void ReportHandlers::install(HostServer& api)
{
    api.routeAction("/app.php", "report", [this](Exchange& exchange) { report(exchange); });
}

std::optional<std::string> ReportHandlers::refusal(const Exchange& exchange) const
{
    if (exchange.value("fun") != "add")
        return "unknown fun";
    if (exchange.value("phone_num").empty())
        return "no phone number";
    auto reason = exchange.integer("reason", 0);
    if (reason < 1 || reason > REASONS)
        return "unknown reason";
    // A `report_uid` of 1000123 means uid 123; a missing one falls to -1000000, which the sign
    // test refuses before any lookup.
    auto reported = exchange.integer("report_uid", 0) - MEMBER_NUMBER_OFFSET;
    if (reported <= 0 || !m_context.members.find(reported))
        return "no such member";
    if (characterCount(exchange.value("content")) < STATEMENT_MINIMUM)
        return "statement too short";
    return std::nullopt;
}

void ReportHandlers::report(Exchange& exchange)
{
    auto reporter = TokenGate::admit(m_context, exchange);
    if (!reporter)
        return;
    if (auto refused = refusal(exchange))
        return exchange.replyJson({ { "retcode", 0 }, { "msg", *refused } });
    kit::Value kept = kit::Value::object();
    for (const auto& [name, value] : exchange.fields().form)
        kept[name] = value;
    // The copy takes every text field of the form, so the sender's login token has to be taken out
    // before the report is kept.
    kept.erase("token");
    m_reports.push_back(std::move(kept));
    exchange.replyJson({ { "retcode", 1 }, { "msg", "" } });
}

} // namespace devservice
