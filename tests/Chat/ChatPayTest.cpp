/*
 * Checks what the chat screen does when the service refuses a message for want of stamps: it can
 * pay for the chat with a request, offer a product, or resend after a purchase. refused() brings
 * the screen into that state by sending a message and having the chat server answer with code 5.
 * The tests then script the pay reply and either press the prompt's "ok" or call the screen
 * directly. The outcome is read from the message's status, the requests made, the text sent to the
 * chat server and the usage log.
 */
#include "tests/Chat/ChatScreenFixture.h"

#include "Chat/ChatPayRequests.h"
#include "Modal/ProductInfo.h"
#include "kit/services/UsageStatistics.h"
#include "kit/ui/ActionSheet.h"
#include "tests/Parent/FakePurchaseEngine.h"

using namespace zelmora;

namespace {

class ChatPayTest : public zelmora::testing::ChatScreenFixture {
protected:
    static constexpr const char* kPayPath = "/mobile/mobile_paychat.php";

    void SetUp() override { open(); }
    // The member's text, refused by the service for want of stamps.
    std::shared_ptr<ChatMessage> refused(const std::string& text)
    {
        auto before = rowCount();
        // Forgets the refusal of an earlier case, so that this message is the one a payment or
        // purchase acts on.
        screen->setRefusedMessage(nullptr);
        auto message = std::make_shared<ChatMessage>();
        message->msgId = "m-" + text;
        message->content = text;
        message->isAck = true;
        message->friendUid = kPeer;
        message->msgStatus = ChatMessage::kStatusSending;
        screen->appendChatMessage(message);
        EXPECT_TRUE(hub->sendChatMsg(message));
        // Code 5 is the refusal for stamps. The row count checked next shows that it adds no row
        // of its own.
        acknowledge(message->msgId, 5);
        EXPECT_EQ(rowCount(), before + 1);
        newlySent(1);
        return message;
    }
    void answerPay(const std::string& json)
    {
        // The reply has to be scripted first, since pressing "ok" starts the request.
        transport.respond("GET", kPayPath, json);
        answerAlert(0); // "ok" on the stamp prompt.
        settle();
    }
    // The log is shared and keeps growing through a test, so a test with several cases compares
    // counts from before and after.
    std::vector<std::string> events(const char* id) const
    {
        std::vector<std::string> found;
        for (const auto& entry : kit::services::UsageStatistics::shared().log()) {
            if (entry.name == id)
                found.push_back(entry.label);
        }
        return found;
    }
    void succeed(int tag, const char* type)
    {
        auto product = std::make_shared<ProductInfo>();
        product->type = type;
        zelmora::testing::FakePurchaseEngine engine(tag, 9001);
        // Calls the screen's purchase callback directly: the engine's tag and the product's type
        // decide what follows.
        screen->purchaseSuccessed(engine, product);
        settle();
    }
};

} // namespace

TEST_F(ChatPayTest, thePayRequestCarriesTheTimeAndItsSignature)
{
    auto request = ChatPayRequests::chatPay(7001, "t k", 9001, 1772337600.0, "zp");
    EXPECT_EQ(request.url, "http://api.test/mobile/mobile_paychat.php");
    EXPECT_EQ(request.catalog, 110u);
    // The time goes out in microseconds, 1772337600.0 seconds becoming 1772337600000000, and the
    // space in the token is escaped as %20.
    EXPECT_EQ(request.parameters,
        "uid=7001&token=t%20k&to_uid=9001&_t=1772337600000000&rh=1cce3915af02e528f181fb341f7e513d&clientid=11");
}

TEST_F(ChatPayTest, paidChatResendsTheRefusedMessageEvenWhenAnotherCameAfterIt)
{
    auto message = refused("please");
    auto later = std::make_shared<ChatMessage>();
    later->msgId = "later";
    later->isAck = true;
    // With a newer row below the refused one, resending the last row would pick the wrong message.
    screen->appendChatMessage(later);
    answerPay(R"({"retcode":0})");
    auto requests = transport.requestsTo(kPayPath);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(requests[0].url.find("&rh="), std::string::npos);
    EXPECT_EQ(message->msgStatus, ChatMessage::kStatusSending);
    auto sent = newlySent(10);
    EXPECT_NE(sent.find(R"("msgid":"m-please")"), std::string::npos) << sent;
    EXPECT_EQ(sent.find("later"), std::string::npos);
}

TEST_F(ChatPayTest, payAnswersShowTheirAlertsOrTheProductOffer)
{
    struct Case {
        std::string reply;
        std::string tip;
        bool offer;
    };
    // -4 has a text of its own, a missing or unknown code falls back to the general one, and -1
    // and -2 lead to the offer. In all five cases the message ends as failed.
    const Case cases[] = {
        { R"({"retcode":-4})", text("chat_pay_err_-4"), false },
        { R"({})", text("chat_pay_err"), false },
        { R"({"retcode":3})", text("chat_pay_err"), false },
        { R"({"retcode":-1})", "", true },
        { R"({"retcode":-2})", "", true },
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        auto message = refused("x" + std::to_string(++n));
        auto offers = events("ChatBuyStampAlert").size();
        answerPay(c.reply);
        EXPECT_EQ(message->msgStatus, ChatMessage::kStatusFailed);
        EXPECT_EQ(events("ChatBuyStampAlert").size(), offers + (c.offer ? 1 : 0));
        if (c.offer) {
            auto question = shownAlert(); // No chat products configured: the buy-centre question.
            ASSERT_TRUE(question);
            EXPECT_EQ(question->message(), text("send_mail_-8"));
            // Answered here so that the next case's stamp prompt is the visible alert.
            answerAlert(1);
        } else {
            EXPECT_EQ(notice(), c.tip);
        }
    }
}

TEST_F(ChatPayTest, aSecondOkWhileTheRequestRunsSendsNothingMore)
{
    refused("twice");
    // The reply is held back for longer than settle() advances (5 against 0.5), so the second call
    // meets a running request and the loading tip is still showing at the end.
    transport.respond("GET", kPayPath, kit::testing::FakeReply::json(R"({"retcode":-4})").after(5));
    screen->chatPay();
    screen->chatPay();
    settle();
    EXPECT_EQ(transport.requestsTo(kPayPath).size(), 1u);
    EXPECT_EQ(notice(), text("connect_loading"));
}

TEST_F(ChatPayTest, aFailedPayRequestLeavesTheMessageFailedWithoutAnAlert)
{
    auto message = refused("offline");
    transport.respond("GET", kPayPath, kit::testing::FakeReply::failure(kit::UrlErrorCode::NotConnectedToInternet));
    screen->chatPay();
    settle();
    settle();
    EXPECT_EQ(message->msgStatus, ChatMessage::kStatusFailed);
    EXPECT_EQ(notice(), "");
}

TEST_F(ChatPayTest, purchasesResendOrPayByWhatWasBought)
{
    struct Case {
        int tag;
        const char* type;
        bool pays;
    };
    // The tag outranks the type: a stamp bought under kPreferentialTag resends at once, while with
    // tag 0 it starts a pay request. Of the types tried with tag 0, only "service" resends without
    // paying.
    for (auto c : { Case { PurchaseEngine::kPreferentialTag, "stamp", false }, Case { 0, "golden", true },
             Case { 0, "stamp", true }, Case { 0, "preferential", true }, Case { 0, "service", false } }) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.tag));
        auto message = refused(std::string("buy-") + c.type + std::to_string(c.tag));
        auto requests = transport.requestsTo(kPayPath).size();
        // A refused payment keeps the two ways apart: paying ends in failed, a plain resend leaves
        // the message sending.
        transport.respond("GET", kPayPath, R"({"retcode":-4})");
        succeed(c.tag, c.type);
        EXPECT_EQ(transport.requestsTo(kPayPath).size(), requests + (c.pays ? 1 : 0));
        EXPECT_EQ(message->msgStatus, c.pays ? ChatMessage::kStatusFailed : ChatMessage::kStatusSending);
    }
    // The last case's message went out twice (sent, then resent); the resend may still be on its way.
    auto copies = [this](std::string_view text) {
        auto all = sent();
        int count = 0;
        for (auto at = all.find(text); at != std::string::npos; at = all.find(text, at + 1))
            ++count;
        return count;
    };
    ASSERT_TRUE(waitFor([&] { return copies(R"("msgid":"m-buy-service0")") == 2; })) << sent();
    screen->setRefusedMessage(nullptr);
    auto before = sent().size();
    succeed(0, "service"); // Nothing refused: nothing is sent.
    settle();
    EXPECT_EQ(sent().size(), before);
}

TEST_F(ChatPayTest, theVoiceServiceOfferBuysThePreferentialProductOnlyFromItsFirstButton)
{
    screen->nofityNeedBuyVoiceSevice();
    settle();
    EXPECT_EQ(events("ChatBuy15Alert").size(), 1u);
    auto sheet = std::dynamic_pointer_cast<kit::ui::ActionSheet>(shownPopup());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->tag(), 3);
    EXPECT_EQ(sheet->buttonTitleAtIndex(0), text("buy_product_preferential"));
    // Cancelling must not log anything: the count is taken after the sheet's own "ChatBuy15Alert"
    // entry.
    auto entries = kit::services::UsageStatistics::shared().log().size();
    sheet->dismissWithClickedButtonIndex(1, false); // Cancel.
    settle();
    EXPECT_EQ(kit::services::UsageStatistics::shared().log().size(), entries);
    EXPECT_FALSE(screen->purchaseingViewController());
}
