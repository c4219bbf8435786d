/*
 * Answers the purchase calls by joining the catalog, which says what a product gives, with the
 * purchase and stamp stores, which record who got it. A purchase runs in two calls: preOrder()
 * stores a code for a member and product, then checkReceipt() verifies the store's receipt and
 * hands its transaction id to credit(), which records the transaction and grants the stamps or
 * days. The other API calls only read the balances, the groups and the running services. Each API
 * handler first passes TokenGate::admit() and returns at once, adding no reply of its own, when
 * that yields no member.
 */
#include "tools/devservice/PurchaseHandlers.h"

#include "tools/devservice/AccountHandlers.h"
#include "tools/devservice/HtmlText.h"
#include "tools/devservice/PurchaseCatalog.h"
#include "tools/devservice/TokenGate.h"

#include "kit/foundation/Digest.h"
#include "kit/foundation/Text.h"
#include "kit/services/StoreReceipt.h"

#include <ctime>

namespace devservice {

namespace {

kit::Value purchaseRefusal(int code, std::string_view title, std::string_view message)
{
    return { { "retcode", code }, { "retu_title", title }, { "retu_msg", message } };
}

// The receipt's bytes out of {"receipt-data": Base64}.
std::optional<std::string> receiptBytes(const std::string& buyid)
{
    auto wrapped = kit::parseJson(buyid);
    // Each step runs only if the one before gave something, so bad JSON, a missing field, a value
    // that is not text and bad Base64 all end as an empty result.
    const kit::Value* data = wrapped ? kit::findValue(*wrapped, "receipt-data") : nullptr;
    auto base64 = data ? kit::stringValue(*data) : std::nullopt;
    return base64 ? kit::digest::base64Decode(*base64) : std::nullopt;
}

std::string dateTimeText(std::int64_t seconds)
{
    std::time_t time = seconds;
    std::tm parts {};
    // The text is in UTC whatever the host's time zone; 0 gives 1970-01-01 00:00:00. Its 19
    // characters and the closing null fit the buffer.
    gmtime_r(&time, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

} // namespace

void PurchaseHandlers::install(HostServer& api, HostServer& web)
{
    api.route("/mobile/iphonebuy.php", [this](Exchange& exchange) { buy(exchange); });
    api.route("/mobile/stampnum.php", [this](Exchange& exchange) { stampNumber(exchange); });
    // The handler already on this action is fetched before the new one is registered, so that
    // calls with another func can still be passed on to it. The lambdas hold this object's
    // address, so it must live as long as the routes are served.
    auto intercepts = api.actionHandler("/app.php", "interceptPro");
    api.routeAction("/app.php", "interceptPro", [this, intercepts](Exchange& exchange) {
        if (exchange.value("func") == "recommendProductList")
            return groupList(exchange);
        if (intercepts)
            intercepts(exchange);
    });
    api.routeAction("/app.php", "service", [this](Exchange& exchange) { services(exchange); });
    web.route("/payment/index.php", [this](Exchange& exchange) { paymentPage(exchange); });
}

void PurchaseHandlers::buy(Exchange& exchange)
{
    // The option is compared as text, so a missing one, or a value other than 1, goes to the
    // receipt check.
    if (exchange.value("option") == "1")
        preOrder(exchange);
    else
        checkReceipt(exchange);
}

void PurchaseHandlers::preOrder(Exchange& exchange)
{
    auto uid = TokenGate::admit(m_context, exchange);
    if (!uid)
        return;
    // A missing uid reads as -1 and is refused like a wrong one.
    if (exchange.integer("uid", -1) != *uid)
        return exchange.replyJson(
            purchaseRefusal(NOT_FOR_SALE, "Order refused", "The token belongs to another member."));
    auto productId = exchange.value("productid");
    // The credit is looked up only to learn whether the product exists; nothing is granted until a
    // receipt arrives.
    if (!PurchaseCatalog::credit(productId))
        return exchange.replyJson(purchaseRefusal(NOT_FOR_SALE, "Order refused", "This product is not for sale."));
    auto code = kit::digest::uuidText();
    if (!m_purchases.addPreOrder(code, *uid, productId, m_context.now()))
        return exchange.replyJson(purchaseRefusal(NOT_FOR_SALE, "Order refused", "The order could not be stored."));
    exchange.replyJson({ { "retcode", 1 }, { "tmpvalide", code } });
}

void PurchaseHandlers::checkReceipt(Exchange& exchange)
{
    if (!TokenGate::admit(m_context, exchange))
        return;
    auto uid = exchange.integer("uid", 0);
    auto productId = exchange.value("productid");
    auto bytes = receiptBytes(exchange.value("buyid"));
    // Absent bytes are turned into an error result, so that the check below handles an unreadable
    // receipt and a rejected one alike.
    auto receipt = bytes ? kit::services::StoreReceipt::verify(*bytes, m_receiptKey)
                         : kit::Result<kit::services::StoreReceipt>(kit::makeError("no receipt"));
    // The order of the tests matters: the receipt's value may be read only once isError() has
    // ruled out a failure.
    if (receipt.isError() || receipt.value().productId != productId || !m_context.members.find(uid))
        return exchange.replyJson(
            purchaseRefusal(RECEIPT_REFUSED, "Purchase not confirmed", "The store's receipt was not accepted."));
    auto tmpvalide = exchange.value("tmpvalide");
    // The code must have been stored for this same member and product; one handed out for stamp.10
    // does not pass for stamp.100.
    if (!tmpvalide.empty() && !m_purchases.hasPreOrder(tmpvalide, uid, productId))
        return exchange.replyJson(
            purchaseRefusal(RECEIPT_REFUSED, "Purchase not confirmed", "The order is not known."));
    credit(exchange, uid, receipt.value().transactionId, productId);
}

void PurchaseHandlers::credit(Exchange& exchange, std::int64_t uid, const std::string& transactionId,
    const std::string& productId)
{
    // The product is looked up before the transaction is recorded, so a receipt for an unknown
    // product does not use up its transaction id.
    auto credit = PurchaseCatalog::credit(productId);
    if (!credit)
        return exchange.replyJson(
            purchaseRefusal(NOT_FOR_SALE, "Purchase not confirmed", "This product is not for sale."));
    // Recording comes before granting, so a receipt sent twice stops here and adds no second set
    // of stamps or days.
    if (!m_purchases.creditOnce(transactionId, uid, productId, m_context.now()))
        return exchange.replyJson(
            purchaseRefusal(ALREADY_CREDITED, "Already confirmed", "This purchase was credited before."));
    // The service id picks the store: stamp.30 has 0 and adds 30 stamps, while diamond.30 has 40
    // and extends service 40 by 30 days.
    bool credited = credit->serviceId != 0 ? m_purchases.extendService(uid, credit->serviceId, m_context.now(), credit->days)
                                           : m_stamps.addStamps(uid, credit->stamps);
    if (!credited)
        return exchange.replyJson(
            purchaseRefusal(RECEIPT_REFUSED, "Purchase not confirmed", "The purchase could not be stored."));
    exchange.replyJson({ { "retcode", 1 }, { "retu_title", "Thank you" },
        { "retu_msg", "You bought " + credit->name + "." }, { "serviceid", credit->serviceId } });
}

void PurchaseHandlers::stampNumber(Exchange& exchange)
{
    auto uid = TokenGate::admit(m_context, exchange);
    if (!uid)
        return;
    exchange.replyJson({ { "retcode", 1 }, { "num", m_stamps.stamps(*uid) } });
}

void PurchaseHandlers::groupList(Exchange& exchange)
{
    auto uid = TokenGate::admit(m_context, exchange);
    if (!uid)
        return;
    // A uid with no member record gets the wording for men.
    auto member = m_context.members.find(*uid);
    exchange.replyJson({ { "retcode", 1 }, { "info", PurchaseCatalog::groups(member ? member->sex : "m") } });
}

void PurchaseHandlers::services(Exchange& exchange)
{
    auto uid = TokenGate::admit(m_context, exchange);
    if (!uid)
        return;
    kit::Value list = kit::Value::array();
    // The store leaves out services that have ended. A held service that the catalog does not sell
    // still gets a row, with an empty name and description.
    for (const auto& held : m_purchases.services(*uid, m_context.now())) {
        std::string group = PurchaseCatalog::groupOfService(held.serviceId);
        list.push_back({ { "service_id", held.serviceId }, { "expiry_time", dateTimeText(held.expiresAt) },
            { "service_name", PurchaseCatalog::groupName(group) }, { "desc", PurchaseCatalog::groupDescription(group) },
            { "balance", AccountHandlers::balanceOf(held.serviceId) } });
    }
    kit::Value stamps = { { "num", m_stamps.stamps(*uid) }, { "kxnum", m_purchases.hasFreeReadMailStamp(*uid) ? 1 : 0 } };
    // With no running service the code is 2 instead of 1, but the gift and stamp figures are still
    // sent.
    exchange.replyJson({ { "retcode", list.empty() ? 2 : 1 },
        { "list", { { "service", list }, { "gift", AccountHandlers::kGiftsReceived }, { "stamp", stamps } } } });
}

void PurchaseHandlers::paymentPage(Exchange& exchange)
{
    // Both values must be present and not empty; they change only the one line about the member,
    // and the rest of the page is fixed.
    bool signedIn = !exchange.value("rh").empty() && !exchange.value("ch").empty();
    std::string body = "<h1>Payment centre</h1>\n<p>Choose how to pay for your stamps and services.</p>\n";
    body += signedIn ? "<p id=\"member\">Paying for your own account.</p>\n" : "<p id=\"visitor\">Not signed in.</p>\n";
    body += "<ul><li>10 stamps: 0.99</li><li>Mobile package, 3 months: 9.99</li></ul>\n";
    exchange.replyHtml(htmlPage("Payment centre", body));
}

} // namespace devservice
