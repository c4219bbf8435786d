/*
 * Keeps a fixed price list in two constant tables, one of offers and one of the groups that sell
 * them, and answers queries by scanning them. The group's key text ties the tables together:
 * groups() walks the groups and nests under each the offers productsOf() finds for its key.
 * credit() goes from a full product id to what the buyer gets, and groupOfService() leads from a
 * service back to its group. The tables are constant, so calls need no order.
 */
#include "tools/devservice/PurchaseCatalog.h"

#include <array>

namespace devservice {

namespace {

constexpr const char* kBundle = "com.zelmora.client.";

// One row is both what the client is shown and what a purchase gives. The credit holds either a
// stamp count or a service id with its days; the unused part stays 0.
struct Offer {
    const char* suffix;
    const char* group;
    const char* name;
    const char* desc;
    const char* price;
    ProductCredit credit;
    const char* saleText;
};

// Row order matters: products are listed in it, and firstProduct() returns a group's first row,
// which for stamp is the pack of 10. Each group text must equal a type in kGroups, or groups()
// leaves the offer out.
const std::array<Offer, 7> kOffers = { {
    { "stamp.10", "stamp", "10 stamps", "For greetings and mail", "$0.99", { 10, 0, 0, "10 stamps" }, "" },
    { "stamp.30", "stamp", "30 stamps", "Three stamps free", "$2.99", { 30, 0, 0, "30 stamps" }, "Popular" },
    { "stamp.100", "stamp", "100 stamps", "The best price per stamp", "$7.99", { 100, 0, 0, "100 stamps" }, "-20%" },
    { "preferential.3", "preferential", "3 months", "Greetings and mail without stamps", "$9.99",
        { 0, 150, 90, "the mobile package" }, "" },
    { "diamond.30", "diamond", "30 days", "Shown first in searches and matches", "$19.99",
        { 0, 40, 30, "diamond membership" }, "" },
    { "mailsend.1", "mailsend", "1 month", "Write to every member", "$4.99", { 0, 41, 30, "mail sending" }, "" },
    { "mailread.1", "mailread", "1 month", "Read every mail you receive", "$4.99", { 0, 38, 30, "mail reading" }, "" },
} };

struct Group {
    const char* type;
    const char* name;
    const char* desc;
    const char* descs;
    const char* saleText;
};

const std::array<Group, 5> kGroups = { {
    { "stamp", "Stamps", "Greet and write with a stamp and be seen first",
        "A stamp puts your greeting or mail on top of the member's list.", "New" },
    { "preferential", "Mobile package", "Greetings and mail without stamps",
        "For the length of the package, greetings and mail from the phone need no stamps.", "" },
    { "diamond", "Diamond membership", "Be shown first", "Diamond members come first in searches and matches.", "" },
    { "mailsend", "Mail sending", "Write to everyone", "Send mail to every member, whatever their settings.", "" },
    { "mailread", "Mail reading", "Read everything", "Read every mail you receive, from every member.", "" },
} };

kit::Value productsOf(const char* group)
{
    kit::Value list = kit::Value::array();
    for (const auto& offer : kOffers) {
        // The view makes this a comparison of text; two bare pointers would be compared by
        // address.
        if (std::string_view(offer.group) != group)
            continue;
        list.push_back({ { "productid", std::string(kBundle) + offer.suffix }, { "name", offer.name },
            { "desc", offer.desc }, { "price", offer.price }, { "type", offer.group },
            { "num", offer.credit.stamps }, { "flag", 0 }, { "sale_text", offer.saleText }, { "rgb", "333333" } });
    }
    return list;
}

} // namespace

kit::Value PurchaseCatalog::groups(std::string_view sex)
{
    kit::Value groups = kit::Value::array();
    for (const auto& group : kGroups) {
        std::string desc = group.desc;
        if (std::string_view(group.type) == "stamp")
            desc += sex == "f" ? " by the men you like" : " by the women you like";
        groups.push_back({ { "type", group.type }, { "name", group.name }, { "desc", desc }, { "pic", "" },
            { "descs", group.descs }, { "sale_text", group.saleText }, { "list", productsOf(group.type) } });
    }
    return groups;
}

std::optional<kit::Value> PurchaseCatalog::firstProduct(std::string_view group)
{
    // A string_view need not end in a null, so the text is copied first; the temporary string
    // lives until productsOf() has returned.
    auto products = productsOf(std::string(group).c_str());
    if (products.empty())
        return std::nullopt;
    return products.front();
}

std::string PurchaseCatalog::groupOfService(int serviceId)
{
    for (const auto& offer : kOffers) {
        // Stamp offers have service id 0, so without the first test a query for 0 would answer
        // stamp instead of the empty text.
        if (offer.credit.serviceId != 0 && offer.credit.serviceId == serviceId)
            return offer.group;
    }
    return {};
}

std::string PurchaseCatalog::groupName(std::string_view group)
{
    for (const auto& known : kGroups) {
        if (group == known.type)
            return known.name;
    }
    return {};
}

std::string PurchaseCatalog::groupDescription(std::string_view group)
{
    for (const auto& known : kGroups) {
        if (group == known.type)
            return known.descs;
    }
    return {};
}

std::optional<ProductCredit> PurchaseCatalog::credit(std::string_view productId)
{
    for (const auto& offer : kOffers) {
        // The id must match in full: com.zelmora.client.stamp.30 gives 30 stamps, while a bare
        // stamp.30 gives nothing.
        if (productId == std::string(kBundle) + offer.suffix)
            return offer.credit;
    }
    // The intercept offers.
    if (productId == "zelmora.101")
        return ProductCredit { 10, 0, 0, "10 stamps" };
    if (productId == "zelmora.102")
        return ProductCredit { 50, 0, 0, "50 stamps" };
    // Credits service 40 for 30 days, the same as diamond.30, so the bought service is later
    // reported under the diamond group.
    if (productId == "zelmora.201")
        return ProductCredit { 0, 40, 30, "one month of membership" };
    return std::nullopt;
}

} // namespace devservice
