/*
 * Drives the focus mail reader against a fake server and checks what it shows, which requests it
 * sends and how it reacts to purchases. The fixture builds the exchange as JSON, opens the reader
 * on it and leaves it in both focus and the reader member that the base helpers use. A test then
 * queues the next reply, triggers an action, runs the loop and compares the recorded query or
 * body. Replies must be queued before the action that fetches them. Recorded requests pile up
 * within a test, so cases that open the reader repeatedly compare counts with an earlier value.
 */
#include "tests/Mail/MailReadTestSupport.h"
#include "tests/Parent/FakePurchaseEngine.h"

#include "Common/ZMActionSheet.h"
#include "Handoff/PurchaseEngine.h"
#include "Mail/FocusMailReadController.h"

#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/ModalAlertView.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/TableViewCell.h"

namespace zelmora::testing {
namespace {

// The exchange with Anna, opened from the focus list.
class FocusMailRead : public MailReadTest {
protected:
    FocusMailRead()
    {
        // Two separate product lists are installed, stamps under "mail" and golden under
        // "userinfo", before any reader exists. The list is shared state, so it is set anew for
        // each test.
        InterceptProducts::shared().setInterceptProDict(
            { { "mail", { productOfType("stamp") } }, { "userinfo", { productOfType("golden") } } });
    }

    // Opens the reader by name through the screen registry, as a pushed screen above an empty
    // root. May be called again within one test: it then replaces the root controller and the
    // focus pointer, while the requests already recorded stay.
    std::shared_ptr<FocusMailReadController> openFocus(const std::string& exchange)
    {
        // The exchange has to be in place before the push, because showing the reader is what
        // fetches it. The profile and block state replies below are needed for the same reason.
        fake.respond("GET", "/app.php", exchange);
        auto anna = std::make_shared<UserInfo>();
        anna->uid = kAnna;
        anna->nickName = "Anna";
        ScreenRequest request("FocusMailReadController");
        request.member = anna;
        focus = std::dynamic_pointer_cast<FocusMailReadController>(ScreenRegistry::shared().makeScreen(request));
        navigation = kit::ui::NavigationController::create(kit::ui::ViewController::create());
        frame->m_window->setRootViewController(navigation);
        fake.respond("GET", "/uic/infoquery.php", profileReply);
        fake.respond("GET", "/relation/http_blacklist.php", blockStateReply);
        reader = focus;
        navigation->pushViewController(focus, false);
        run();
        return focus;
    }
    static std::string entry(const std::string& id, uint32_t from, uint32_t to, int sendTime)
    {
        // Nothing is escaped here, so an id with a quote would break the JSON. The content is
        // derived from the id: entry "a" reads "text a", which differs from the locked text the
        // reader puts in its place.
        return "{\"msgid\":\"" + id + "\",\"from_uid\":" + std::to_string(from) + ",\"to_uid\":" + std::to_string(to)
            + ",\"content\":\"text " + id + "\",\"send_time\":" + std::to_string(sendTime) + "}";
    }
    static std::string exchange(int retcode, const std::vector<std::string>& entries)
    {
        std::string joined;
        // The comma goes in front of an entry once something has been joined, so no trailing comma
        // can arise. Entries a and b give "a,b", and an empty list gives "[]".
        for (const auto& one : entries)
            joined += (joined.empty() ? "" : ",") + one;
        return "{\"retcode\":" + std::to_string(retcode) + ",\"list\":[" + joined + "]}";
    }
    std::string noExchange() const { return exchange(2, {}); }
    std::vector<std::string> sentBodies() const
    {
        // Bodies are unescaped as a whole, so an ampersand in the typed text looks like a
        // separator in the result. A body that cannot be decoded still takes a place in the list,
        // which keeps the counts right.
        std::vector<std::string> bodies;
        for (const auto& request : fake.requestsTo("/msg/dosend.php"))
            bodies.push_back(kit::url::unescape(request.body).value_or("(undecodable)"));
        return bodies;
    }
    // Typing replaces nothing but the draft. Tests that send again call actionSendMail() directly
    // and rely on the text still being in the field after a refused send.
    void sendFirstMail(const std::string& text)
    {
        type(text);
        focus->actionSendMail();
        run();
    }
    // The row that says there is no exchange yet.
    bool noContactRowShown() const { return driver.findByText(text("more_mail_nocontract_mailcontent")) != nullptr; }
    bool buyButtonShown() const { return driver.findByText(text("more_mail_nostamp_btnhint")) != nullptr; }
    static bool productsOffered()
    {
        // The cast tells the product sheet from other alerts: with a plain question on screen, or
        // with no alert, the result is false.
        return bool(std::dynamic_pointer_cast<ZMActionSheet>(kit::ui::ModalAlertView::visibleAlert()));
    }

    std::shared_ptr<FocusMailReadController> focus;
};

// The unescaped body expected for the text "Hi &to=1". The "&to=1" after the content is typed text
// and not a field. The placeholder sits right after clientid, where the payment fields go, so an
// empty suffix means a mail sent on no special terms.
constexpr const char* kFirstMail =
    "from=4242&to=500&subject=sent_from_iphone&content=Hi &to=1&token=t1&clientid=11%s&src=0&lang=en";

// Codes 2 and -2 show the no-contact row, -5 shows neither that row nor mails, -1 shows the mails
// with the other member's locked, and 1 shows them open. The reply carries two entries in each
// case, so the zero counts prove that the code, not the list, decides whether mails are kept.
TEST_F(FocusMailRead, theExchangeStateFollowsItsCode)
{
    struct Case {
        int retcode;
        bool noContract;
        bool noStamp;
        size_t mails;
        size_t blockStateRequests;
    };
    for (const auto& c : { Case { 2, true, false, 0, 1 }, Case { -2, true, false, 0, 1 },
             Case { -5, false, false, 0, 1 }, Case { -1, false, true, 2, 1 }, Case { 1, false, false, 2, 1 } }) {
        SCOPED_TRACE(c.retcode);
        // Requests of earlier passes are still recorded, so the difference is what belongs to this
        // code.
        size_t before = fake.requestsTo("/relation/http_blacklist.php").size();
        openFocus(exchange(c.retcode, { entry("a", kAnna, kMe, 1767225000), entry("b", kMe, kAnna, 1767226000) }));
        EXPECT_EQ(lastQuery("/app.php"), "action=chat&fun=chat_list&uid=4242&another_uid=500&token=t1");
        EXPECT_EQ(noContactRowShown(), c.noContract);
        EXPECT_EQ(focus->arrayMails().size(), c.mails);
        EXPECT_EQ(fake.requestsTo("/relation/http_blacklist.php").size() - before, c.blockStateRequests);
        EXPECT_EQ(table()->numberOfSections(), 2);
        if (c.mails > 0) {
            EXPECT_EQ(focus->curMail()->msg_id, "b") << "the newest mail is shown";
        }
        // The buy button is looked for after expanding, since the mail that is shown at first,
        // "b", is the user's own and is not locked.
        focus->expandBtnClick();
        run();
        EXPECT_EQ(buyButtonShown(), c.noStamp) << "Anna's mail is locked";
    }
}

TEST_F(FocusMailRead, noExchangeShowsTheNoContactRowAndTheHeaderStaysClosed)
{
    openFocus(noExchange());
    // Counts the views that carry the text rather than asking whether one exists, so a doubled row
    // would be noticed.
    EXPECT_EQ(driver
                  .findAll([this](const kit::ui::View& view) {
                      auto texts = kit::testing::UiDriver::textsOf(view);
                      return std::find(texts.begin(), texts.end(), text("more_mail_nocontract_mailcontent"))
                          != texts.end();
                  })
                  .size(),
        1u);
    int rows = mailRows();
    focus->expandBtnClick();
    run();
    EXPECT_EQ(mailRows(), rows);
    EXPECT_EQ(fake.requestsTo("/app.php").size(), 1u);
}

// Follows one locked mail through the whole purchase: question, refused read, product sheet,
// purchase, repeated read and reload.
TEST_F(FocusMailRead, lockedMailOfTheMemberOffersTheStampAndTheFirstOneIsOpened)
{
    // The times are out of order on purpose of the check below: m2 comes first in the reply, yet
    // m1 was sent earlier. The read goes out for m2, so the first locked mail is the first one
    // listed and not the oldest.
    openFocus(exchange(-1,
        { entry("m2", kAnna, kMe, 1767225200), entry("m1", kAnna, kMe, 1767225100),
            entry("mine", kMe, kAnna, 1767225300), entry("m3", kAnna, kMe, 1767225400) }));
    int locked = 0;
    for (const auto& mail : focus->arrayMails()) {
        bool fromAnna = mail->from_uid == kAnna;
        // The comparison works both ways: a mail from the other member must carry the locked text,
        // and the user's own must not. The flag then counts as 0 or 1, which gives three for m2,
        // m1 and m3.
        EXPECT_EQ(mail->content == text("more_mail_nostamp_mailconten"), fromAnna) << mail->msg_id;
        locked += fromAnna;
    }
    EXPECT_EQ(locked, 3);
    focus->expandBtnClick();
    auto isBuyButton = [](const kit::ui::View& view) {
        auto button = dynamic_cast<const kit::ui::Button*>(&view);
        // Matches on the button's title, so a label with the same words is not counted.
        return button
            && button->titleForState(kit::ui::ControlState::Normal) == kit::localized("more_mail_nostamp_btnhint");
    };
    size_t buttons = 0;
    // Cells are taken from the controller and not from the screen, so rows scrolled out of sight
    // count too. Four rows with one mail of the user's own leave three buttons.
    for (int row = 1; row <= 4; ++row) {
        auto cell = focus->cellForRowAtIndexPath(*table(), { 1, row });
        buttons += kit::testing::UiDriver(cell).findAll(isBuyButton).size();
    }
    EXPECT_EQ(buttons, 3u);

    // No stamp to spend: the stamp products; once bought, the same mail is asked for again.
    fake.respond("GET", "/msg/showmsg.php", R"({"retcode":-8})");
    // The action first raises a question. Time must pass before its button can be pressed, and the
    // read request goes out after "ok".
    focus->noStampAction();
    advance(1);
    auto pressed = bool(driver.pressAlertButton(text("ok")));
    ASSERT_TRUE(pressed);
    run();
    advance(1);
    EXPECT_EQ(lastQuery("/msg/showmsg.php"), "uid=4242&msg_id=m2&token=t1&boxtype=inbox&clientid=11");
    EXPECT_TRUE(productsOffered());
    // Both replies are queued before the purchase is reported, because that call repeats the read
    // and, on an answer other than -8, fetches the exchange again.
    fake.respond("GET", "/msg/showmsg.php", R"({"retcode":1})");
    fake.respond("GET", "/app.php", exchange(-1, { entry("m9", kAnna, kMe, 1767225500) }));
    FakePurchaseEngine stamps(0);
    focus->purchaseSuccessed(stamps, productOfType("stamp"));
    run();
    EXPECT_EQ(queries("/msg/showmsg.php").size(), 2u);
    EXPECT_EQ(lastQuery("/msg/showmsg.php"), "uid=4242&msg_id=m2&token=t1&boxtype=inbox&clientid=11");
    EXPECT_EQ(fake.requestsTo("/app.php").size(), 2u) << "any other answer reloads the exchange";
    // The mail first asked for stays the one asked for across reloads.
    focus->purchaseSuccessed(stamps, productOfType("stamp"));
    run();
    EXPECT_EQ(queries("/msg/showmsg.php").size(), 3u);
    EXPECT_EQ(lastQuery("/msg/showmsg.php"), "uid=4242&msg_id=m2&token=t1&boxtype=inbox&clientid=11");
}

// Code 1 raises the stamp question, and the button chosen decides whether "&self_pay=1" is added.
// Codes 2 and 0 send at once without a question.
TEST_F(FocusMailRead, aFirstMailAsksThePermissionAndTheStampQuestion)
{
    struct Case {
        const char* permission;
        const char* button; // Of the stamp question; none when it is not asked.
        const char* suffix;
    };
    for (const auto& c :
        { Case { R"({"retcode":1})", "use_stamp_send", "&self_pay=1" }, Case { R"({"retcode":1})", "free_send", "" },
            Case { R"({"retcode":2})", nullptr, "" }, Case { R"({"retcode":0})", nullptr, "" } }) {
        SCOPED_TRACE(std::string(c.permission) + (c.button ? c.button : ""));
        openFocus(noExchange());
        fake.respond("GET", "/msg/send.php", c.permission);
        fake.respond("POST", "/msg/dosend.php", R"({"retcode":-3,"msg":"Not today"})");
        size_t before = sentBodies().size();
        sendFirstMail("Hi &to=1");
        EXPECT_EQ(lastQuery("/msg/send.php"), "from=4242&to=500&token=t1&clientid=11&lang=en&src=0&lang=en");
        if (c.button) {
            // The mail must wait for the answer, so nothing may have been sent while the question
            // is open.
            EXPECT_EQ(sentBodies().size(), before);
            advance(1);
            ASSERT_TRUE(driver.pressAlertButton(text(c.button)));
            run();
        }
        ASSERT_EQ(sentBodies().size(), before + 1);
        EXPECT_EQ(sentBodies().back(), kit::format(kFirstMail, c.suffix));
        // The send itself is refused with -3, and the tip is the server's own message.
        EXPECT_EQ(tip(), "Not today");
    }
}

TEST_F(FocusMailRead, aRefusedPermissionSendsNothing)
{
    // A refusal with a message shows that message, and a reply with neither code nor message falls
    // back to the local error text. In both cases the mail stays unsent.
    for (const auto& [reply, shown] : { std::pair { R"({"retcode":-4,"msg":"Blocked"})", std::string("Blocked") },
             std::pair { "{}", text("send_mail_err") } }) {
        openFocus(noExchange());
        fake.respond("GET", "/msg/send.php", reply);
        sendFirstMail("Hi");
        EXPECT_EQ(tip(), shown);
        EXPECT_TRUE(sentBodies().empty());
    }
}

// Code -126 offers products and keeps the draft. Code 1 empties the field and fetches the
// exchange, whose new mail takes the place of the no-contact row.
TEST_F(FocusMailRead, sendCodesOfAFirstMail)
{
    me->addSerVice(40); // No permission question.
    openFocus(noExchange());
    fake.respond("POST", "/msg/dosend.php", R"({"retcode":-126})");
    sendFirstMail("Hi &to=1");
    advance(1);
    EXPECT_TRUE(productsOffered());
    EXPECT_TRUE(fake.requestsTo("/msg/send.php").empty());

    fake.respond("POST", "/msg/dosend.php", R"({"retcode":1})");
    fake.respond("GET", "/app.php", exchange(1, { entry("new", kMe, kAnna, 1767225000) }));
    // Sends the same draft again without typing, now that the reply has changed.
    focus->actionSendMail();
    run();
    EXPECT_EQ(fake.requestsTo("/app.php").size(), 2u) << "a sent first mail reloads the exchange";
    EXPECT_EQ(focus->replyField()->text(), "");
    EXPECT_FALSE(noContactRowShown());
    EXPECT_EQ(focus->curMail()->msg_id, "new");
}

// Two terms are independent: self_pay comes from the stamp button, fxbc from the golden purchase.
// With both set, the suffix is "&self_pay=1&fxbc=1", and failure "-91" resends by itself with
// "&delay=1" added.
TEST_F(FocusMailRead, purchasesSetTheStampTermsAndMinusNinetyOneResendsWithDelay)
{
    me->addSerVice(40);
    openFocus(noExchange());
    fake.respond("POST", "/msg/dosend.php", R"({"retcode":-8})");
    sendFirstMail("Hi &to=1");

    FakePurchaseEngine offer(0);
    focus->purchaseSuccessed(offer, productOfType("golden"));
    run();
    EXPECT_EQ(sentBodies().back(), kit::format(kFirstMail, "")) << "the stamp was never chosen";
    focus->stampBtnClicked();
    focus->actionSendMail();
    run();
    EXPECT_EQ(sentBodies().back(), kit::format(kFirstMail, "&self_pay=1&fxbc=1")) << "on the terms bought";

    focus->purchaseFailed(offer, productOfType("golden"), "-91");
    run();
    EXPECT_EQ(sentBodies().back(), kit::format(kFirstMail, "&self_pay=1&fxbc=1&delay=1"));
    // Neither a "-91" from the engine tagged as preferential nor another failure text may resend,
    // so the count has to stay as it is.
    size_t sent = sentBodies().size();
    FakePurchaseEngine package(PurchaseEngine::kPreferentialTag);
    focus->purchaseFailed(package, productOfType("preferential"), "-91");
    focus->purchaseFailed(offer, productOfType("golden"), "cancel.");
    run();
    EXPECT_EQ(sentBodies().size(), sent);
}

// With a recorded clip pending, "-91" repeats the upload and not the text mail. The form then
// carries self_pay and fxbc but, unlike the text mail, no delay. There is no reply_msg_id, because
// a first mail answers nothing.
TEST_F(FocusMailRead, aMinusNinetyOneResendWithAClipUploadsTheClip)
{
    me->addSerVice(40);
    openFocus(noExchange());
    fake.respond("POST", "/soundmsg/send.php", R"({"retcode":-8})");
    record("777", 2000);
    run();
    ASSERT_EQ(fake.requestsTo("/soundmsg/send.php").size(), 1u);
    focus->stampBtnClicked();
    FakePurchaseEngine offer(0);
    // The upload reply and the reloaded exchange name the same id, 9100, and both must be queued
    // before the failure is reported.
    fake.respond("POST", "/soundmsg/send.php", R"({"retcode":1,"msgid":{"outbox_id":"9100"}})");
    fake.respond("GET", "/app.php", exchange(1, { entry("9100", kMe, kAnna, 1767225000) }));
    focus->purchaseFailed(offer, productOfType("golden"), "-91");
    run();
    ASSERT_EQ(fake.requestsTo("/soundmsg/send.php").size(), 2u);
    auto fields = formFields(fake.requestsTo("/soundmsg/send.php").back().body);
    EXPECT_EQ(field(fields, "self_pay"), "1");
    EXPECT_EQ(field(fields, "fxbc"), "1");
    EXPECT_EQ(field(fields, "delay"), "(absent)");
    EXPECT_EQ(field(fields, "reply_msg_id"), "(absent)");
    EXPECT_TRUE(focus->navigationItem()->rightBarButtonItem()->isEnabled());
    EXPECT_TRUE(sentBodies().empty());
}

} // namespace
} // namespace zelmora::testing
