/*
 * Runs whole purchases against a scripted network and store queue and checks what each step leaves
 * behind. The engine asks the store for the product, sends the pre-order and adds a payment;
 * approving that payment hands the work to the store observer, which checks the receipt with the
 * service. Both are watched through posted event codes, the screen's reports, the alert or tip
 * shown, and the entries kept in defaults and the transaction file. Queued work moves in run and
 * advance, so replies are scripted before them.
 */
#include "tests/Purchase/PurchaseTestSupport.h"

#include "Modal/ChatMessage.h"
#include "Purchase/PurchaseRequests.h"

#include "kit/foundation/Digest.h"
#include "kit/net/UrlEscaping.h"
#include "kit/services/ProductsRequest.h"

using kit::testing::FakeReply;

namespace zelmora::testing {

namespace {

// Expected requests use kit's escaper for values that vary, such as the device info, so they check
// where a value goes rather than how it is escaped. giftOrderRoads writes its escapes out by hand.
std::string escaped(const std::string& value) { return kit::url::escapeParameterValue(value); }

} // namespace

// The road of a stamp purchase: store product, pre-order, payment, the observer's check and its
// alert, then the report and the success notification.
TEST_F(PurchaseTest, stampPurchaseEndToEnd)
{
    auto bought = product(kStamps);
    bought->statisticsid = "st1";
    bought->orderid = "o9";
    buyUntilPaymentWaits(bought);
    const std::string machine = ZelmoraEncrypt::currentMachine();
    ASSERT_EQ(fake.requestsTo(kBuyPath).size(), 1u);
    EXPECT_EQ(fake.requestsTo(kBuyPath)[0].query.value_or(""),
        "uid=4242&option=1&productid=com.zelmora.client.stamp.10&channelid=1&clientid=11&deviceinfo=" + escaped(machine)
            + "&statisticsid=st1&source_order=o9&token=t1");
    // Until the store reports a transaction, the three entries are keyed by product id; the
    // approval below moves them to the transaction id.
    EXPECT_EQ(defaultsEntry("tmpProduct"), (kit::Value { { kStamps, "10 stamps" } }));
    EXPECT_EQ(defaultsEntry("tmpvalide"), (kit::Value { { kStamps, "v1" } }));
    EXPECT_EQ(defaultsEntry("tmpStatisticsid"), (kit::Value { { kStamps, "st1" } }));
    EXPECT_EQ(engineTip(), text("buy_stamp_doing"));
    ASSERT_EQ(store().pendingPayments().size(), 1u);

    // The one-second delay holds the reply back, so that the state between approval and the
    // service's answer can be checked before advance(1.0) lets it in.
    fake.respond("POST", kBuyPath,
        FakeReply::json(R"({"retcode":1,"retu_title":"Thank you","retu_msg":"You bought 10 stamps."})").after(1.0));
    ASSERT_FALSE(store().approve().isError());
    run();
    // The copied pointer keeps the transaction alive: its receipt is read again after the check
    // has taken it out of the queue.
    auto transaction = store().transactions().front();
    const std::string id = transaction->transactionIdentifier();
    // Event 0: the overlay waits for the check, the entries moved to the transaction, the record written.
    EXPECT_EQ(events, std::vector<int> { 0 });
    EXPECT_EQ(engineTip(), text("buy_stamp_doing_next"));
    EXPECT_EQ(transactionFile(), (kit::Value { { id, "4242" } }));
    EXPECT_EQ(defaultsEntry("tmpvalide"), (kit::Value { { id, "v1" } }));
    EXPECT_EQ(defaultsEntry("tmpProduct"), (kit::Value { { id, "10 stamps" } }));
    EXPECT_EQ(defaultsEntry("tmpStatisticsid"), (kit::Value { { id, "st1" } }));

    advance(1.0);
    auto check = fake.requestsTo(kBuyPath).back();
    std::string receiptJson = PurchaseRequests::receiptJson(transaction->transactionReceipt());
    std::string base64 = kit::digest::base64Encode(transaction->transactionReceipt());
    std::string withSlashes;
    // The receipt JSON writes each slash of the base64 text as \/, so ab/c becomes ab\/c. The JSON
    // is then escaped once more for the form body.
    for (char c : base64)
        withSlashes += c == '/' ? std::string("\\/") : std::string(1, c);
    EXPECT_EQ(receiptJson, "{\"receipt-data\":\"" + withSlashes + "\"}");
    EXPECT_EQ(check.body, "uid=4242&token=t1&buyid=" + escaped(receiptJson) + "&productid=com.zelmora.client.stamp.10"
            + "&tmpvalide=v1&lang=en&clientid=11&deviceinfo=" + escaped(machine) + "&statisticsid=st1");
    // Event 2 is the accepted check. The engine is still up: event 3, the report and the success
    // notification follow when the alert is closed.
    EXPECT_EQ(events, (std::vector<int> { 0, 2 }));
    EXPECT_EQ(alertTitle(), "Thank you");
    EXPECT_TRUE(store().transactions().empty()) << "finished once the service answered";
    EXPECT_EQ(transactionFile(), kit::Value::object());
    EXPECT_EQ(defaultsEntry("tmpvalide"), kit::Value::object());
    EXPECT_EQ(defaultsEntry("tmpProduct"), kit::Value::object());
    EXPECT_EQ(defaultsEntry("tmpStatisticsid"), kit::Value::object());
    EXPECT_TRUE(buyer->reports.empty()) << "the engine waits for the member to close the alert";

    ASSERT_FALSE(driver.pressAlertButton("OK").isError());
    run();
    EXPECT_EQ(events, (std::vector<int> { 0, 2, 3 }));
    EXPECT_EQ(buyer->reports, (std::vector<PurchaseReport> { { "successed", "" } }));
    EXPECT_EQ(succeeded, std::vector<std::string> { kStamps });
    EXPECT_FALSE(buyer->purchaseingViewController());
    EXPECT_FALSE(overlayShown());
    auto log = kit::services::UsageStatistics::shared().log();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const auto& entry) { return entry.name == "st1Sucess"; }));
}

// The first two cases fail at the store's product request, the last two at the pre-order. In each
// the tip stays for two seconds before the report, and no payment is added.
TEST_F(PurchaseTest, failuresBeforeThePaymentEndAfterTheirTip)
{
    struct Case {
        const char* name;
        const char* productid;
        std::optional<FakeReply> preOrder;
        bool storeOffline;
        std::string tip;
        // Empty in the unsent case: the report's error must then equal whatever tip was shown.
        std::string reason;
    };
    const Case cases[] = {
        { "store sells no such product", "", std::nullopt, false, text("buy_get_product_info_err"), "Request products failed." },
        { "store unreachable", kStamps, std::nullopt, true, text("buy_get_product_info_err"), "Request products failed." },
        { "pre-order refused", kStamps, FakeReply::json(R"({"retcode":-1})"), false, text("buy_stamp_pre_err"),
            "Failed to connect to the network." },
        { "pre-order unsent", kStamps, FakeReply::failure(kit::UrlErrorCode::NotConnectedToInternet), false, "", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake.clear();
        buyer->reports.clear();
        // Set on every turn, since the failure is shared by later requests; the last case clears
        // it, so nothing carries over to other tests.
        kit::services::ProductsRequest::setFailure(c.storeOffline ? std::optional(kit::makeError("offline")) : std::nullopt);
        if (c.preOrder)
            fake.respond("GET", kBuyPath, *c.preOrder);
        buy(product(c.productid));
        // Read now, because the engine and its tip are gone once the two seconds have passed.
        std::string tip = engineTip();
        if (!c.tip.empty()) {
            EXPECT_EQ(tip, c.tip);
        }
        EXPECT_TRUE(buyer->reports.empty()) << "the tip shows for two seconds first";
        advance(2.0);
        ASSERT_EQ(buyer->reports.size(), 1u);
        EXPECT_EQ(buyer->reports[0].kind, "failed");
        EXPECT_EQ(buyer->reports[0].error, c.reason.empty() ? tip : c.reason);
        EXPECT_TRUE(store().pendingPayments().empty());
        EXPECT_FALSE(overlayShown());
    }
}

// Both codes end the purchase with event 1 and the error "1"; they differ only in the alert. Code
// 2, the cancel, shows none.
TEST_F(PurchaseTest, storeFailureEndsAtOnceAndOnlyACancelIsSilent)
{
    for (int code : { kit::services::PaymentTransaction::ERROR_PAYMENT_CANCELLED, kit::services::PaymentTransaction::ERROR_UNKNOWN }) {
        SCOPED_TRACE(code);
        buyer->reports.clear();
        kit::ui::ModalAlertView::resetForTesting();
        buyUntilPaymentWaits(product(kStamps));
        ASSERT_FALSE(store().decline({}, code).isError());
        run();
        EXPECT_EQ(buyer->reports, (std::vector<PurchaseReport> { { "failed", "1" } }));
        EXPECT_EQ(alertTitle(), code == 2 ? "" : text("buy_stamp_err"));
        EXPECT_TRUE(store().transactions().empty());
    }
    EXPECT_EQ(events, (std::vector<int> { 1, 1 }));
}

TEST_F(PurchaseTest, refusedReceiptFinishesTheTransactionButKeepsItsStatisticsId)
{
    auto bought = product(kStamps);
    bought->statisticsid = "st1";
    buyUntilPaymentWaits(bought);
    // A refusal is still an answer, so the transaction is finished. Unlike success, the failure is
    // reported without waiting for the alert to be closed.
    fake.respond("POST", kBuyPath, R"({"retcode":-2,"retu_title":"Not confirmed","retu_msg":"No."})");
    ASSERT_FALSE(store().approve().isError());
    const std::string id = store().transactions().front()->transactionIdentifier();
    run();
    EXPECT_EQ(events, (std::vector<int> { 0, 4 }));
    EXPECT_EQ(buyer->reports, (std::vector<PurchaseReport> { { "failed", "4" } }));
    EXPECT_EQ(alertTitle(), "Not confirmed");
    EXPECT_TRUE(store().transactions().empty());
    EXPECT_EQ(defaultsEntry("tmpStatisticsid"), (kit::Value { { id, "st1" } }));
}

// A check that gets no answer leaves the transaction to the next start: the store reports it
// again and the observer checks it again, for the member it was recorded for.
TEST_F(PurchaseTest, unansweredCheckIsRetriedOnceThenAgainAfterARestart)
{
    buyUntilPaymentWaits(product(kStamps));
    // The replies are used in order: the check fails to connect, and its retry gets a page that
    // isn't JSON. Both count as unanswered.
    fake.respond("POST", kBuyPath, FakeReply::failure(kit::UrlErrorCode::CannotConnectToHost));
    fake.respond("POST", kBuyPath, FakeReply::bytes("<html>busy</html>", "text/html")); // No JSON: no answer either.
    ASSERT_FALSE(store().approve().isError());
    const std::string id = store().transactions().front()->transactionIdentifier();
    run();
    auto checks = fake.requestsTo(kBuyPath);
    ASSERT_EQ(checks.size(), 3u) << "the pre-order, the check and its one retry";
    EXPECT_EQ(events, (std::vector<int> { 0, 4 }));
    EXPECT_EQ(alertTitle(), text("buy_stamps_err_5"));
    EXPECT_EQ(buyer->reports, (std::vector<PurchaseReport> { { "failed", "4" } }));
    // The transaction, its owner and the pre-order code all stay, because the check after the
    // restart needs them.
    EXPECT_EQ(store().transactions().size(), 1u);
    EXPECT_EQ(transactionFile(), (kit::Value { { id, "4242" } }));
    EXPECT_EQ(defaultsEntry("tmpvalide"), (kit::Value { { id, "v1" } }));

    fake.respond("POST", kBuyPath, R"({"retcode":1,"retu_title":"Thank you","retu_msg":"Done.","serviceid":40})");
    events.clear();
    // No purchase is started here: the observer is handed the unfinished transaction again and
    // sends the kept v1. The engine of the first run has already reported.
    restart();
    EXPECT_EQ(events, (std::vector<int> { 0, 2 }));
    EXPECT_NE(fake.requestsTo(kBuyPath).back().body.find("tmpvalide=v1"), std::string::npos);
    EXPECT_TRUE(store().transactions().empty());
    EXPECT_TRUE(member->hasService(40));
}

TEST_F(PurchaseTest, engineFollowsOnlyTheTransactionItStarted)
{
    buyUntilPaymentWaits(product(kStamps));
    // Another payment of the same product, made elsewhere, is approved and refused first.
    auto other = store().addPayment({ kStamps, 1 });
    // The refusal belongs to the other payment. The observer still posts 0 and 4, so the engine
    // must tell transactions apart, as the product id is the same for both.
    fake.respond("POST", kBuyPath, R"({"retcode":-2})");
    ASSERT_FALSE(store().approve(other->transactionIdentifier()).isError());
    run();
    EXPECT_EQ(events, (std::vector<int> { 0, 4 }));
    EXPECT_TRUE(buyer->reports.empty());
    EXPECT_EQ(engineTip(), text("buy_stamp_doing"));
}

TEST_F(PurchaseTest, checksWaitForAMemberToSignIn)
{
    buyUntilPaymentWaits(product(kStamps));
    ASSERT_FALSE(store().approve().isError());
    ShareData::sharedInstance().setCurUserInfo(std::make_shared<UserInfo>()); // Signed out before the store answered.
    fake.respond("POST", kBuyPath, R"({"retcode":1})");
    run();
    EXPECT_EQ(events, std::vector<int> { 0 });
    EXPECT_EQ(fake.requestsTo(kBuyPath).size(), 1u) << "no check credited to nobody";
    EXPECT_EQ(transactionFile(), kit::Value::object());

    ShareData::sharedInstance().setCurUserInfo(member);
    // The member has to be in place before this post, because the waiting check is sent for the
    // current user.
    kit::NotificationCenter::defaultCenter().post(ZelmoraSignState, nullptr, { { "SignStatus", 1 } });
    run();
    ASSERT_EQ(fake.requestsTo(kBuyPath).size(), 2u);
    EXPECT_EQ(fake.requestsTo(kBuyPath).back().body.rfind("uid=4242&", 0), 0u);
    EXPECT_EQ(events, (std::vector<int> { 0, 2 }));
}

TEST_F(PurchaseTest, preferentialForAMemberWhoHasItIsRefusedWhenTheAlertCloses)
{
    // Service 150 is what makes the member count as having the offer. The purchase then stops
    // before a pre-order is sent, and the report waits for the alert.
    member->addSerVice(150);
    buy(product("com.zelmora.client.preferential.3", "preferential"));
    EXPECT_EQ(alertTitle(), "PayMent");
    EXPECT_EQ(fake.requestCount(), 0u);
    EXPECT_TRUE(buyer->reports.empty());
    ASSERT_FALSE(driver.pressAlertButton("OK").isError());
    run();
    EXPECT_EQ(buyer->reports, (std::vector<PurchaseReport> { { "failed", "Already have a Mobile subscription." } }));
}

TEST_F(PurchaseTest, giftOrderRoads)
{
    // Each road gets a fresh product. Flag 2 keeps it in the engine rather than opening a screen,
    // and the message holds an ampersand and a toid of its own, which would add a second receiver
    // if it went out unescaped.
    auto gift = [] {
        auto bought = product("", "giftsingle");
        bought->flag = 2;
        bought->zmcid = "3";
        bought->zmpid = "77";
        bought->sendmes = "for you &toid=1";
        return bought;
    };
    struct GiftPost {
        int retcode;
        std::shared_ptr<ChatMessage> message;
    };
    std::vector<GiftPost> giftMessages;
    // The handler writes to giftMessages by reference. The token is declared after the vector and
    // so is destroyed before it.
    auto giftToken = kit::NotificationCenter::defaultCenter().addObserver(ZelmoraGiftSendSucceeded,
        [&](const kit::Notification& note) {
            const auto* message = kit::unbox<std::shared_ptr<ChatMessage>>(note.object);
            giftMessages.push_back({ note.userInfo.value("retcode", -1), message ? *message : nullptr });
        });

    // Bought from the balance for another member: the message is escaped, the gift goes out as a
    // chat message (refused: no chat link here), and the tip shows before the report.
    fake.respond("GET", "/app.php", R"({"retcode":1})");
    buy(gift(), 99);
    EXPECT_EQ(fake.lastRequest().query.value_or(""),
        "action=giftsystemnew&fun=buygift&uid=4242&token=t1&channelid=1&clientid=11&cid=3&pid=77&ver=4.2"
        "&send_message=for%20you%20%26toid%3D1&toid=99");
    EXPECT_EQ(engineTip(), text("gift_send_succ"));
    // 0 is posted first, and 1 when the chat send is refused. Both posts carry the same object, so
    // by now the status 2 is visible through either.
    ASSERT_EQ(giftMessages.size(), 2u);
    EXPECT_EQ(giftMessages[0].retcode, 0);
    EXPECT_EQ(giftMessages[1].retcode, 1);
    ASSERT_TRUE(giftMessages[1].message);
    EXPECT_EQ(giftMessages[1].message->msgStatus, 2);
    EXPECT_EQ(giftMessages[1].message->friendUid, 99u);
    EXPECT_EQ(giftMessages[0].message, giftMessages[1].message) << "one message, its failure seen by both";
    advance(2.0);
    EXPECT_EQ(buyer->reports.back(), (PurchaseReport { "sended", "" }));
    EXPECT_TRUE(succeeded.empty()) << "a gift posts no success notification";

    // Bought for nobody: no receiver parameters, no message to member 0.
    giftMessages.clear();
    buy(gift(), 0);
    EXPECT_EQ(fake.lastRequest().query->find("toid"), std::string::npos);
    EXPECT_EQ(engineTip(), text("gift_buy_succ"));
    EXPECT_TRUE(giftMessages.empty());
    advance(2.0);

    // The service asks for a page.
    fake.respond("GET", "/app.php", R"({"retcode":-2,"jumpurl":1,"url":"http://127.0.0.1:18082/gift.php"})");
    buy(gift(), 99);
    // A jump is reported at once, with no tip to wait out.
    EXPECT_EQ(buyer->reports.back(), (PurchaseReport { "jump", "" }));

    // The service names a store product instead: that one is requested, pre-ordered and paid.
    fake.respond("GET", "/app.php", R"({"retcode":-2,"productid":"com.zelmora.client.stamp.30"})");
    fake.respond("GET", kBuyPath, R"({"retcode":1,"tmpvalide":"g1"})");
    buy(gift(), 99);
    // By now the last request is the pre-order, sent for the product the service named; the gift
    // itself had an empty product id.
    EXPECT_NE(fake.lastRequest().query->find("productid=com.zelmora.client.stamp.30"), std::string::npos);
    ASSERT_EQ(store().pendingPayments().size(), 1u);
    EXPECT_EQ(store().pendingPayments()[0]->payment().productIdentifier, "com.zelmora.client.stamp.30");

    // Any other answer.
    buyer->cancelAllActions();
    // The payment of the road before is still waiting, so its engine is ended before another gift
    // is bought.
    buyer->viewWillDisappear(false);
    fake.respond("GET", "/app.php", R"({"retcode":-5})");
    buy(gift(), 99);
    EXPECT_EQ(engineTip(), text("purchase_get_order_err"));
    advance(2.0);
    EXPECT_EQ(buyer->reports.back(), (PurchaseReport { "failed", "get order err." }));
}

TEST_F(PurchaseTest, aDisappearingScreenCancelsItsPurchase)
{
    buyUntilPaymentWaits(product(kStamps));
    buyer->viewWillDisappear(false);
    EXPECT_EQ(buyer->reports, (std::vector<PurchaseReport> { { "failed", "cancel." } }));
    EXPECT_FALSE(overlayShown());
    // The payment outlives the screen: it can still be approved, but the engine no longer passes
    // the result on.
    ASSERT_FALSE(store().approve().isError());
    run();
    EXPECT_EQ(buyer->reports.size(), 1u) << "a cancelled engine reports nothing more";
}

} // namespace zelmora::testing
