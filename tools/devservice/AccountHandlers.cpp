/*
 * Builds the account centre and hands out the free read-mail stamp, both for the member that
 * TokenGate admits. The centre is put together on each request from the purchase store, the stamp
 * store and the product catalogue, as three sections of rows. Rows come from two helpers:
 * actionRow for entries without a product, and productRow for entries that start from a catalogue
 * product and get their display texts on top.
 */
#include "tools/devservice/AccountHandlers.h"

#include "tools/devservice/PurchaseCatalog.h"
#include "tools/devservice/TokenGate.h"

#include <ctime>

namespace devservice {

namespace {

constexpr const char* kCount = "B1002C";

std::string marked(const std::string& text) { return std::string("<") + kCount + ">" + text + "</>"; }

// Formats seconds since 1970 as a UTC day, so the result does not depend on the machine's time
// zone: 86400 gives 1970-01-02. With a four-digit year the ten characters and the terminator fit
// the 16-byte buffer.
std::string dayText(std::int64_t seconds)
{
    std::time_t time = seconds;
    std::tm parts {};
    gmtime_r(&time, &parts);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &parts);
    return text;
}

// A row of a special action: no product to buy, flag -1.
kit::Value actionRow(const char* type, const std::string& text, const std::string& textAdd, const char* button,
    const std::string& desc)
{
    return { { "pro_text", text }, { "pro_text_add", textAdd }, { "pro_text_de", "" }, { "pro_btn_title", button },
        { "type", type }, { "flag", -1 }, { "desc", desc }, { "pic", "" } };
}

// A row that sells the group's first product.
kit::Value productRow(const std::string& group, const std::string& text, const std::string& textAdd, const char* button)
{
    // A group without a product starts from an empty object, so the row still carries its texts.
    // Keys set below replace those of the same name in the product.
    kit::Value row = PurchaseCatalog::firstProduct(group).value_or(kit::Value::object());
    row["pro_text"] = text;
    row["pro_text_add"] = textAdd;
    row["pro_text_de"] = "";
    row["pro_btn_title"] = button;
    row["desc"] = PurchaseCatalog::groupDescription(group);
    row["pic"] = "";
    return row;
}

} // namespace

void AccountHandlers::install(HostServer& api)
{
    api.routeAction("/app.php", "serviceNew", [this](Exchange& exchange) { accountCentre(exchange); });
    api.route("/mobile/iphone_pad.php", [this](Exchange& exchange) { takeReadMailStamp(exchange); });
}

// An empty string means the service has no balance; servicesSection then leaves pro_text_add empty
// instead of writing the Balance prefix.
std::string AccountHandlers::balanceOf(int serviceId) { return serviceId == 150 || serviceId == 15002 ? "120 min" : ""; }

void AccountHandlers::accountCentre(Exchange& exchange)
{
    auto uid = TokenGate::admit(m_context, exchange);
    if (!uid)
        return;
    kit::Value sections = kit::Value::array();
    sections.push_back({ { "section_name", "My services" }, { "section_list", servicesSection(*uid) } });
    sections.push_back({ { "section_name", "My stamps" }, { "section_list", stampsSection(*uid) } });
    sections.push_back({ { "section_name", "My gifts" }, { "section_list", giftsSection() } });
    exchange.replyJson({ { "retcode", 1 }, { "msg_list", sections } });
}

kit::Value AccountHandlers::servicesSection(std::int64_t uid)
{
    kit::Value rows = kit::Value::array();
    for (const auto& held : m_purchases.services(uid, m_context.now())) {
        std::string group = PurchaseCatalog::groupOfService(held.serviceId);
        std::string balance = balanceOf(held.serviceId);
        rows.push_back(productRow(group, PurchaseCatalog::groupName(group) + " " + marked("until " + dayText(held.expiresAt)),
            balance.empty() ? "" : "Balance " + balance, "Renew"));
    }
    // When the store returns no service, the section offers two rows instead of staying empty: a
    // stamp action and the first product of the preferential group.
    if (rows.empty()) {
        rows.push_back(actionRow("stamp", "No service", "No stamps needed", "Get one",
            "Services let you greet and write without stamps and be seen first."));
        rows.push_back(productRow("preferential", "Mobile <FF6600>$9.99</>", "3 months, no stamps", "Buy"));
    }
    return rows;
}

kit::Value AccountHandlers::stampsSection(std::int64_t uid)
{
    kit::Value rows = kit::Value::array();
    rows.push_back(actionRow("stamp", "Stamps: " + marked(std::to_string(m_stamps.stamps(uid))), "One per greeting",
        "Buy", PurchaseCatalog::groupDescription("stamp")));
    // Both forms keep the type stampread; once the stamp is taken the button title is empty.
    if (m_purchases.hasFreeReadMailStamp(uid)) {
        rows.push_back(actionRow("stampread", "Read-mail: " + marked("1"), "Taken on this account", "",
            "A read-mail stamp opens one mail you could not read otherwise."));
    } else {
        rows.push_back(actionRow("stampread", "Read-mail stamp", "Free, one per account", "Get it",
            "A read-mail stamp opens one mail you could not read otherwise."));
    }
    rows.push_back(productRow("stamp", "10 for <FF6600>$0.99</>", "For greetings and mail", "Buy"));
    return rows;
}

kit::Value AccountHandlers::giftsSection()
{
    kit::Value rows = kit::Value::array();
    rows.push_back(actionRow("gift", "Gifts: " + marked(std::to_string(kGiftsReceived)), "Thank with a gift",
        "Gift store", "Gifts you received stay in your account."));
    return rows;
}

void AccountHandlers::takeReadMailStamp(Exchange& exchange)
{
    auto uid = TokenGate::admit(m_context, exchange);
    if (!uid)
        return;
    // The store's answer alone decides the retcode: true gives 1, false gives TAKEN_BEFORE.
    bool taken = m_purchases.takeFreeReadMailStamp(*uid, m_context.now());
    exchange.replyJson({ { "retcode", taken ? 1 : TAKEN_BEFORE } });
}

} // namespace devservice
