/*
 * Tests giving a gift from its show: the chat message made for it, the button offered, and what
 * follows when the service accepts or refuses. The sending cases script the reply of `/app.php`,
 * open the show through the fixture's screen, press its button and drain the run loop before they
 * look at tips, requests or notifications. The fixture gathers the notifications, and its hub
 * decides whether the chat message is taken.
 */
#include "Gift/GiftShowView.h"
#include "Gift/GiftShowViewController.h"
#include "Handoff/ChatHub.h"
#include "Handoff/NamedEvents.h"
#include "Modal/ChatMessage.h"
#include "tests/Gift/GiftTestSupport.h"

#include "kit/foundation/Boxed.h"
#include "kit/ui/Button.h"

#include <gtest/gtest.h>

namespace zelmora::testing {

namespace {

// One flag drives both the socket state and the answer to a send, so flipping `accepts` turns the
// hub from refusing to taking messages.
class RefusingHub final : public ChatHub {
public:
    void startWork() override { }
    void stopWork() override { }
    void resumeWork() override { }
    bool isSocketConnected() const override { return accepts; }
    void disConnectSocket() override { }
    long numberOfUnreadChatMsg() const override { return 0; }
    bool sendChatMsg(std::shared_ptr<ChatMessage> message) override
    {
        // Copied at the call because the message is shared and its status changes after a refusal;
        // read later, it would only show the final one.
        statusWhenHanded = message->msgStatus;
        return accepts;
    }
    void beginChatWith(uint32_t) override { }
    void endChatWith(uint32_t) override { }

    bool accepts = false;
    int statusWhenHanded = -1;
};

// A notification as it was on arrival. `status` is kept beside the message because two entries can
// hold the same object, whose own msgStatus shows just the latest value.
struct Posted {
    int retcode;
    std::shared_ptr<ChatMessage> message;
    int status;
};

} // namespace

class GiftSendingTest : public GiftTest {
protected:
    GiftSendingTest()
    {
        // The lambda holds its own shared pointer, so the hub lives as long as the provider does.
        ChatHub::setProvider([hub = hub] { return hub; });
        token = kit::NotificationCenter::defaultCenter().addObserver(ZelmoraGiftSendSucceeded,
            [this](const kit::Notification& note) {
                const auto* message = kit::unbox<std::shared_ptr<ChatMessage>>(note.object);
                // A missing retcode or message is stored as -1 and null, so a malformed note fails
                // an expectation instead of crashing in the callback.
                posted.push_back({ note.userInfo.value("retcode", -1), message ? *message : nullptr,
                    message ? (*message)->msgStatus : -1 });
            });
    }
    // The provider is set on the class, so without this it would outlast the fixture and give this
    // hub to the next test.
    ~GiftSendingTest() override { ChatHub::setProvider({}); }

    std::shared_ptr<GiftShowViewController> show() const
    {
        return std::dynamic_pointer_cast<GiftShowViewController>(screen->giftShowNavController());
    }
    std::string shownTitle() const { return sendTitle(show()); }

    std::shared_ptr<RefusingHub> hub = std::make_shared<RefusingHub>();
    std::vector<Posted> posted;
    // Declared after `posted`, so it is destroyed before the vector its callback writes to.
    kit::ObserverToken token;
};

TEST_F(GiftSendingTest, theGiftChatMessageCarriesTheGiftAndATimeBasedId)
{
    auto rose = gift("101");
    auto message = GiftBaseViewController::giftChatMessage(*rose, kLina, 1700000000.5);
    // The id is the time in microseconds: 1700000000.5 s times 1000000. createdAt drops the half
    // second.
    EXPECT_EQ(message->msgId, "1700000000500000");
    EXPECT_EQ(message->createdAt, 1700000000);
    EXPECT_EQ(message->content, "gift 101");
    EXPECT_EQ(message->linkURL, rose->gifurl);
    EXPECT_EQ(message->attachmentData, "101");
    EXPECT_EQ(message->friendUid, kLina);
    EXPECT_EQ(message->msgType, ChatMessage::kGiftType);
    EXPECT_EQ(message->msgStatus, ChatMessage::kStatusSending);
    EXPECT_TRUE(message->isAck);
    EXPECT_TRUE(message->isRead);
}

// The show's button by show type and receiver: its title and whether it gives or buys.
TEST_F(GiftSendingTest, theShowsButtonFollowsTheShowTypeAndTheReceiver)
{
    struct Case {
        int showType;
        uint32_t receiver;
        std::string title; // Empty: no button.
        bool gives;
    };
    const Case cases[] = {
        { 0, kLina, text("gift_send"), true },
        { 0, 0, text("gift_send"), false },
        { 1, kLina, text("gift_send"), false },
        { 1, 0, text("tabbar_title_buy"), false },
        { 2, kLina, "", false },
        { 2, 0, "", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.showType) + "/" + std::to_string(c.receiver));
        // Forgets the requests of the case before; otherwise the first case's send would still be
        // found and the buying cases would look like giving.
        fake.clear();
        screen->showGift(gift("101"), c.showType, c.receiver);
        run();
        ASSERT_TRUE(show());
        EXPECT_EQ(shownTitle(), c.title);
        if (!c.title.empty()) {
            shownOn<GiftShowView>(show())->sendAction();
            run();
            // The title can't tell giving from buying, as the first two cases share it; only the
            // request does.
            EXPECT_EQ(!lastQuery("singlesendgift").empty(), c.gives);
        }
        show()->dealGiftFailed();
        run();
        EXPECT_FALSE(screen->giftShowNavController());
    }
}

TEST_F(GiftSendingTest, aGiftGivenIsWrittenIntoTheChatAndTheShowClosesTwoSecondsLater)
{
    fake.respond("GET", "/app.php", R"({"retcode":1})");
    screen->showGift(gift("101", GiftType::kSingle, 2), 0, kLina);
    run();
    shownOn<GiftShowView>(show())->sendAction();
    run();
    EXPECT_NE(lastQuery("singlesendgift").find("toid=10001"), std::string::npos);
    EXPECT_EQ(shownTip(show().get()), text("gift_send_succ"));
    // Refused by the hub: announced, then announced again as failed, one message throughout.
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].retcode, 0);
    EXPECT_EQ(posted[0].status, ChatMessage::kStatusSending);
    EXPECT_EQ(posted[1].retcode, 1);
    EXPECT_EQ(posted[1].status, ChatMessage::kStatusFailed);
    // Compares the pointers, so this is one object and not two equal messages.
    EXPECT_EQ(posted[0].message, posted[1].message);
    EXPECT_EQ(hub->statusWhenHanded, ChatMessage::kStatusSending);

    // 1.9 s and then 2.1 s after the send enclose the two-second delay from both sides.
    advance(1.9);
    EXPECT_TRUE(screen->giftShowNavController());
    advance(0.2);
    EXPECT_FALSE(screen->giftShowNavController());
    EXPECT_EQ(appDelegate->m_window->subviews().size(), 1u);
}

TEST_F(GiftSendingTest, aRefusedGiftShowsTheServicesReasonAndTheShowStays)
{
    hub->accepts = true;
    fake.respond("GET", "/app.php", R"({"retcode":-2})");
    // The receiver is the member, which selects the `_me` wording once the gift goes through.
    screen->showGift(gift("101"), 0, kMe);
    run();
    shownOn<GiftShowView>(show())->sendAction();
    run();
    EXPECT_EQ(shownTip(show().get()), text("gift_send_err_-2"));
    EXPECT_TRUE(posted.empty());
    // Longer than the two seconds after which a successful show closes.
    advance(3);
    EXPECT_TRUE(screen->giftShowNavController());

    fake.respond("GET", "/app.php", R"({"retcode":1})");
    shownOn<GiftShowView>(show())->sendAction();
    run();
    EXPECT_EQ(shownTip(show().get()), text("gift_send_succ_me"));
    ASSERT_EQ(posted.size(), 1u); // The hub took it.
}

TEST_F(GiftSendingTest, theLargePictureFillsTheCardOnlyForTheGiftsOwnAddress)
{
    auto rose = gift("101");
    screen->showGift(rose, 2, 0);
    run();
    EXPECT_EQ(rose->imagesAry_l.size(), 1u);
    EXPECT_TRUE(playsPicture(shownOn<GiftShowView>(show())));
    // The address is not the rose's gifurl, so the finished download must not add a second
    // picture.
    show()->doneTaskWithTag(0, "x", "http://127.0.0.1/gifts/other_l.png", {}, 1);
    EXPECT_EQ(rose->imagesAry_l.size(), 1u);
    shownOn<GiftShowView>(show())->closeAction();
    run();
    EXPECT_TRUE(rose->imagesAry_l.empty()); // Freed with the show.
}

} // namespace zelmora::testing
