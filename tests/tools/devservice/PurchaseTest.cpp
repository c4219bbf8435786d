/*
 * Buys products through the service's HTTP interface with receipts the tests seal themselves, then
 * reads the effect back from the stamp count, the service list and the account centre. A purchase
 * takes two calls: preOrder fetches an order text, and check sends it back together with the
 * receipt and the product. Everything runs as the demo account, whose uid and token SetUp stores.
 */
#include "tests/tools/devservice/DevServiceFixture.h"

#include "tools/devservice/PurchaseHandlers.h"

#include "kit/foundation/Digest.h"
#include "kit/net/UrlEscaping.h"
#include "kit/services/StoreReceipt.h"

namespace devservice::testing {

namespace {

// One accepted receipt for this product adds 10 stamps.
constexpr const char* kStamps = "com.zelmora.client.stamp.10";

// Needed for values with reserved characters: an unescaped plus sign from base64, for example,
// would be read as a space in a form.
std::string escaped(const std::string& value) { return kit::url::escapeParameterValue(value); }

} // namespace

class PurchaseServiceTest : public DevServiceFixture {
protected:
    void SetUp() override
    {
        DevServiceFixture::SetUp();
        start(defaultOptions());
        auto signedOn = signOn("demo@zelmora.local", "demo1234");
        m_uid = signedOn["uid"].get<long long>();
        m_token = signedOn["token"].get<std::string>();
    }

    // Returns the order text that check expects as tmpvalide, or an empty string when the reply
    // holds none.
    std::string preOrder(const std::string& product)
    {
        auto reply = get(HostRole::Api, "/mobile/iphonebuy.php?uid=" + std::to_string(m_uid) + "&option=1&productid="
                + product + "&token=" + m_token);
        return reply.value("tmpvalide", "");
    }
    // Wraps the base64 receipt in a small JSON text and posts it as buyid. Product and order are
    // passed apart from the receipt, so a test can make them disagree with it.
    kit::Value check(const std::string& receipt, const std::string& product, const std::string& tmpvalide)
    {
        std::string buyid = "{\"receipt-data\":\"" + kit::digest::base64Encode(receipt) + "\"}";
        return postForm("/mobile/iphonebuy.php", "uid=" + std::to_string(m_uid) + "&token=" + m_token + "&buyid="
                + escaped(buyid) + "&productid=" + product + "&tmpvalide=" + escaped(tmpvalide) + "&lang=en&clientid=11");
    }
    // Gives -1 when the reply has no num, so that a failed query is not taken for an empty
    // balance.
    int stamps() { return get(HostRole::Api, "/mobile/stampnum.php?uid=" + std::to_string(m_uid) + "&token=" + m_token).value("num", -1); }
    // Seals with the key the service accepts by default; passing another key produces a receipt
    // whose seal does not match.
    static std::string receipt(const std::string& product, const std::string& transaction,
        const std::string& key = kit::services::StoreReceipt::kDefaultSigningKey)
    {
        return kit::services::StoreReceipt { "com.zelmora.client", product, 1, transaction, 1'780'000'000'000 }.encode(key);
    }

    long long m_uid = 0;
    std::string m_token;
};

// Only a receipt the store sealed, for the product asked about and an order handed out, credits
// the member, and only once.
TEST_F(PurchaseServiceTest, receiptChecksCreditOnlySealedReceiptsOnce)
{
    // One order serves several cases. Two refused receipts use it before the accepted one, so a
    // refusal must leave the order valid.
    auto order = preOrder(kStamps);
    ASSERT_FALSE(order.empty());
    int before = stamps();
    struct Case {
        const char* name;
        std::string receipt;
        std::string product;
        std::string tmpvalide;
        int retcode;
    };
    // The first three cases each break one condition and keep the others right. Their transactions
    // 101 to 103 differ from 104, so only the last case repeats a credited one, and it has to come
    // after the accepted case.
    const Case cases[] = {
        { "forged seal", receipt(kStamps, "101", "guess"), kStamps, order, PurchaseHandlers::RECEIPT_REFUSED },
        { "receipt of another product", receipt("com.zelmora.client.stamp.100", "102"), kStamps, order,
            PurchaseHandlers::RECEIPT_REFUSED },
        { "unknown order", receipt(kStamps, "103"), kStamps, "made-up", PurchaseHandlers::RECEIPT_REFUSED },
        { "accepted", receipt(kStamps, "104"), kStamps, order, 1 },
        { "the same transaction again", receipt(kStamps, "104"), kStamps, order, PurchaseHandlers::ALREADY_CREDITED },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(check(c.receipt, c.product, c.tmpvalide).value("retcode", 0), c.retcode);
    }
    // The refused and repeated receipts add nothing; a second credit would show as 20 more.
    EXPECT_EQ(stamps(), before + 10);
}

TEST_F(PurchaseServiceTest, servicesBoughtAreListedWithTheirEnd)
{
    EXPECT_EQ(check(receipt("com.zelmora.client.diamond.30", "201"), "com.zelmora.client.diamond.30", preOrder("com.zelmora.client.diamond.30")).value("serviceid", 0), 40);
    auto services = postForm("/app.php", "action=service&fun=has_service&flag=1&uid=" + std::to_string(m_uid) + "&token=" + m_token);
    ASSERT_EQ(services.value("retcode", 0), 1);
    auto list = services["list"]["service"];
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["service_id"], 40);
    EXPECT_EQ(list[0]["expiry_time"], "2026-06-27 20:26:40"); // 30 days after the fixture's clock.
    EXPECT_EQ(list[0]["service_name"], "Diamond membership");
    EXPECT_EQ(services["list"]["stamp"]["num"], stamps());
}

// The account centre lays out services, stamps and gifts; the free read-mail stamp is given once
// and then counted.
TEST_F(PurchaseServiceTest, theAccountCentreCountsTheFreeStampTakenOnce)
{
    std::string member = "uid=" + std::to_string(m_uid) + "&token=" + m_token;
    // Asks anew at each call, so the row can be compared before and after the stamp is taken.
    auto account = [&] { return get(HostRole::Api, "/app.php?action=serviceNew&func=has_service&" + member); };
    auto before = account();
    ASSERT_EQ(before.value("retcode", 0), 1);
    ASSERT_EQ(before["msg_list"].size(), 3u);
    // Section 1 holds the stamp rows: the balance first, then the free stamp, then the product on
    // sale.
    auto stampRows = before["msg_list"][1]["section_list"];
    EXPECT_EQ(stampRows[0]["pro_text"], "Stamps: <B1002C>" + std::to_string(stamps()) + "</>");
    EXPECT_EQ(stampRows[1]["type"], "stampread");
    EXPECT_EQ(stampRows[1]["flag"], -1);
    EXPECT_EQ(stampRows[2]["productid"], kStamps);

    auto take = [&] { return get(HostRole::Api, "/mobile/iphone_pad.php?" + member + "&deviceid=d1&clientid=11"); };
    EXPECT_EQ(take().value("retcode", 0), 1);
    EXPECT_EQ(take().value("retcode", 0), -1);
    // After the stamp is taken its row stays in place but loses its button title.
    EXPECT_EQ(account()["msg_list"][1]["section_list"][1]["pro_btn_title"], "");
    auto services = postForm("/app.php", "action=service&fun=has_service&flag=1&" + member);
    // Two requests were made but only the first gave a stamp, so the count is 1.
    EXPECT_EQ(services["list"]["stamp"]["kxnum"], 1);
    // A wrong token has its own code, distinct from the -1 for a stamp already taken.
    EXPECT_EQ(get(HostRole::Api, "/mobile/iphone_pad.php?uid=" + std::to_string(m_uid) + "&token=wrong").value("retcode", 0), -1025);
}

} // namespace devservice::testing
