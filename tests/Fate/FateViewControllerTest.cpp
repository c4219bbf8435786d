/*
 * Follows a greeting from the screen through the sender that lies over the window to the report
 * the screen gets back. A check request comes first and its retcode decides whether the stamp
 * question appears; the answer, or no question at all, leads to the send request, whose outcome
 * shows for two seconds before the report. Silenced, exempt and resent greetings skip the check.
 * Replies and member settings have to be in place before greet(), and a greeting has to finish
 * before the next one, because a screen runs one at a time.
 */
#include "tests/Fate/FateTestSupport.h"

#include "Fate/FateViewController.h"

#include "kit/ui/ModalAlertView.h"

#include <optional>

using namespace zelmora;
using kit::testing::FakeReply;

namespace zelmora::testing {

namespace {

// Compared as a whole, so the order of the parameters and the second lang=en count too. The src=2
// comes from greet().
constexpr const char* kCheck = "from=4242&to=77&token=t1&clientid=11&lang=en&src=2&lang=en";
// The base for greetings with the system text. Payment and caller parameters are expected after
// lang=en, so the cases append them to it.
constexpr const char* kSystem = "from=4242&to=77&withtype=1&token=t1&clientid=11&src=2&lang=en";
// The member's own text, typed as "Hi & you+me &self_pay=1": escaped, it adds no parameter.
constexpr const char* kOwnText = "Hi & you+me &self_pay=1";
// The member's own text replaces withtype=1 with a subject and content. Its "&", "+" and "="
// become %26, %2B and %3D, so the typed "&self_pay=1" stays part of the content.
constexpr const char* kOwn = "from=4242&to=77&subject=sent_from_iphone&content=Hi%20%26%20you%2Bme%20%26self_pay%3D1"
                             "&token=t1&clientid=11&src=2&lang=en";

// An empty msg leaves the field out altogether. The text goes in unescaped, so it must hold no
// quotes or backslashes.
std::string json(int retcode, const std::string& msg = {})
{
    return "{\"retcode\":" + std::to_string(retcode) + (msg.empty() ? "" : ",\"msg\":\"" + msg + "\"") + "}";
}

} // namespace

class FateViewControllerTest : public FateTest {
protected:
    bool questionShown() const { return kit::ui::ModalAlertView::visibleAlert() != nullptr; }
    // Needs a question on screen. The half second is also time in which the send request can
    // start, so an outcome may already be showing on return.
    void answerQuestion(const char* buttonKey)
    {
        ASSERT_FALSE(driver.pressAlertButton(text(buttonKey)).isError()) << driver.printTree();
        advance(0.5); // The alert goes away.
    }
    // Lets a shown outcome run its two seconds.
    void finishGreeting() { advance(2.0); }
};

TEST_F(FateViewControllerTest, requestTextsForEachTextStampAnswerAndMode)
{
    // The stampAnswer is the retcode of the check reply. A null button means no question is
    // expected, a null expectedCheck no check, and an empty expectedSend no send.
    struct Case {
        const char* name;
        bool ownText;
        int stampAnswer;
        bool withoutAlert;
        ParameterList additionalParams;
        const char* button; // The question's button pressed, if the question comes.
        const char* expectedCheck;
        std::string expectedSend;
    };
    const std::string own = kOwn;
    const ParameterList kPosid { { "posid", "9" } };
    // The payment part stands before the caller's own parameters: answer 1 with a stamp and posid
    // 9 ends in "&self_pay=1&posid=9". Answer 2, or an unknown 3, adds &fxbc=1 as well. Sending
    // free drops the payment part but keeps posid. A resend passes no question, so its payment
    // part comes from the caller's parameters alone.
    const Case cases[] = {
        { "refused check", false, -1, false, kPosid, nullptr, kCheck, "" },
        { "free", false, 0, false, kPosid, nullptr, kCheck, kSystem + std::string("&posid=9") },
        { "stamp", false, 1, false, kPosid, "use_stamp_send", kCheck, kSystem + std::string("&self_pay=1&posid=9") },
        { "stamp with fxbc", false, 2, false, kPosid, "use_stamp_send", kCheck,
            kSystem + std::string("&self_pay=1&fxbc=1&posid=9") },
        { "unknown answer asks as the dearest", false, 3, false, {}, "use_stamp_send", kCheck,
            kSystem + std::string("&self_pay=1&fxbc=1") },
        { "free chosen", false, 2, false, kPosid, "free_send", kCheck, kSystem + std::string("&posid=9") },
        { "own text with a stamp", true, 1, false, {}, "use_stamp_send", kCheck, own + "&self_pay=1" },
        { "own text free", true, 0, false, kPosid, nullptr, kCheck, own + "&posid=9" },
        { "resend, nothing bought", false, 2, true, {}, nullptr, nullptr, kSystem },
        { "resend after a delayed stamp", false, 1, true, { { "self_pay", "1" }, { "delay", "1" } }, nullptr, nullptr,
            kSystem + std::string("&self_pay=1&delay=1") },
        { "resend of the own text", true, -1, true, { { "self_pay", "1" }, { "fxbc", "1" } }, nullptr, nullptr,
            own + "&self_pay=1&fxbc=1" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake.clear();
        // Both replies are scripted for every case, even where no request is expected; a stray one
        // would be answered and then show up in the lists compared below.
        fake.respond("GET", kCheckPath, json(c.stampAnswer));
        fake.respond("GET", kSendPath, json(1));
        // Own text needs both settings: the system text switched off and a content stored. They
        // are set anew for each case, so none inherits the previous one's.
        share().setSystemSetting(!c.ownText);
        share().setMatchSettingContent(c.ownText ? std::optional<std::string>(kOwnText) : std::nullopt);

        greet(c.withoutAlert, c.additionalParams);
        EXPECT_EQ(questionShown(), c.button != nullptr);
        if (c.button)
            answerQuestion(c.button);
        run();
        // Comparing complete lists checks the number of requests along with their texts.
        EXPECT_EQ(queriesTo(kCheckPath), c.expectedCheck ? std::vector<std::string> { c.expectedCheck } : std::vector<std::string> {});
        EXPECT_EQ(queriesTo(kSendPath), c.expectedSend.empty() ? std::vector<std::string> {} : std::vector<std::string> { c.expectedSend });
        // A refused check needs this wait too, as its tip also stays for two seconds before the
        // greeting ends.
        finishGreeting();
        EXPECT_EQ(shownSender(), nullptr) << "every greeting reports and lets go";
    }
}

TEST_F(FateViewControllerTest, theOutcomeShowsForTwoSecondsThenReports)
{
    fake.respond("GET", kSendPath, json(1, "Said hi!"));
    // Goes without the question and so without a check, which is why only the send reply is
    // scripted.
    greet(true);
    EXPECT_EQ(senderTip(), "Said hi!");
    EXPECT_TRUE(senderOnWindow());
    EXPECT_TRUE(share().isFateUsers(kThem)) << "greeted as soon as the service took it";
    advance(1.9);
    EXPECT_TRUE(screen->reports.empty());
    EXPECT_EQ(senderTip(), "Said hi!");
    // Held here because senderView() finds nothing once the sender is gone, and the checks below
    // need the view itself.
    auto view = senderView();
    // Completes the two seconds. Just before, at 1.9 s, the tip was still up and nothing had been
    // reported.
    advance(0.1);
    EXPECT_EQ(screen->reports, (std::vector<FateReport> { { true, kThem, 105, "", 0 } }));
    EXPECT_EQ(view->superview(), nullptr);
    EXPECT_TRUE(view->subviews().empty() || view->subviews().front()->isHidden()) << "the tip closed with the report";
}

// Whichever request fails, the tip stays for two seconds and its text then reaches the screen as
// the error. The member isn't marked as greeted.
TEST_F(FateViewControllerTest, failuresAndRefusals)
{
    struct Case {
        const char* name;
        std::optional<FakeReply> check; // None: the greeting goes without a check.
        std::optional<FakeReply> send;
        std::string tip;                // Empty: no tip at all; "*" the request layer's text.
        int retcode;
    };
    auto failure = FakeReply::failure(kit::UrlErrorCode::CannotConnectToHost);
    const Case cases[] = {
        { "send refused with a text", std::nullopt, FakeReply::json(json(-3, "Blocked")), "Blocked", 0 },
        { "send reply without retcode", std::nullopt, FakeReply::json("{}"), text("match_send_fate_failed"), 0 },
        { "send reply with an empty text", std::nullopt, FakeReply::json(json(0, "")), text("match_send_fate_failed"), 0 },
        { "send lost", std::nullopt, failure, "*", 0 },
        { "check refused with a text", FakeReply::json(json(-5, "Not now")), std::nullopt, "Not now", 0 },
        { "check reply without retcode", FakeReply::json("{}"), std::nullopt, text("send_mail_err"), 0 },
        { "check lost", failure, std::nullopt, "*", 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake.clear();
        screen->reports.clear();
        if (c.check)
            fake.respond("GET", kCheckPath, *c.check);
        if (c.send)
            fake.respond("GET", kSendPath, *c.send);
        // A case without a check reply greets without the question, so a missing reply is never
        // asked for.
        greet(!c.check.has_value());
        // Kept for comparison with the report. For the "*" cases this is the real check: the text
        // must not be empty, and the screen must hear the same one.
        std::string tip = senderTip();
        EXPECT_FALSE(tip.empty());
        if (c.tip != "*") {
            EXPECT_EQ(tip, c.tip);
        }
        advance(1.9);
        EXPECT_TRUE(screen->reports.empty());
        advance(0.1);
        // The report carries retcode 0 even where the service answered -3 or -5; the text is what
        // tells the failures apart.
        EXPECT_EQ(screen->reports, (std::vector<FateReport> { { false, kThem, 105, tip, 0 } }));
        EXPECT_FALSE(share().isFateUsers(kThem));
    }
}

// The service lacks stamps or a service: the screen hears it at once, to offer products.
TEST_F(FateViewControllerTest, missingStampsAreReportedAtOnceWithoutATip)
{
    for (int refusal : { -8, -126 }) {
        SCOPED_TRACE(refusal);
        screen->reports.clear();
        fake.respond("GET", kSendPath, json(refusal, "No stamps"));
        // Called directly instead of through greet(), which would run the loop and finish the
        // greeting before its view could be fetched.
        screen->beginSendFate(kThem, 105, std::nullopt, true, {}, 2);
        auto view = senderView();
        run();
        // Both -8 and -126 arrive as error "-8" with retcode -1, and the service's "No stamps" is
        // dropped. A screen can thus recognise the case by one value.
        EXPECT_EQ(screen->reports, (std::vector<FateReport> { { false, kThem, 105, "-8", -1 } }));
        EXPECT_EQ(view->superview(), nullptr);
        EXPECT_TRUE(view->subviews().front()->isHidden()) << "no tip";
    }
}

TEST_F(FateViewControllerTest, theQuestionComesOnlyWhenTheMemberMayPay)
{
    struct Case {
        const char* name;
        uint32_t uid;
        std::vector<int> services;
        bool silenced;
        bool asked;
    };
    // Services 40, 41 and 85 each spare the member the question, also when listed beside others as
    // in { 3, 85 }; 42 doesn't. A visitor with uid 0 isn't asked either.
    const Case cases[] = {
        { "an ordinary member", kMe, {}, false, true },
        { "service 40", kMe, { 40 }, false, false },
        { "service 85", kMe, { 3, 85 }, false, false },
        { "service 41", kMe, { 41 }, false, false },
        { "another service", kMe, { 42 }, false, true },
        { "silenced until sign-out", kMe, {}, true, false },
        { "a visitor", 0, {}, false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake.clear();
        fake.respond("GET", kCheckPath, json(1));
        fake.respond("GET", kSendPath, json(1));
        // The signed-in member is changed in place, without a new sign-in, so the greeting must
        // read uid and services when it starts.
        member->uid = c.uid;
        member->arrayService = kit::Value::array();
        for (int service : c.services)
            member->arrayService.push_back(std::to_string(service));
        share().setIsSlientForAlertOnAttachStamp(c.silenced);
        greet();
        // Without a question there is no use for a check, so that request is left out as well.
        EXPECT_EQ(fake.requestsTo(kCheckPath).size(), c.asked ? 1u : 0u);
        EXPECT_EQ(questionShown(), c.asked);
        if (c.asked)
            answerQuestion("free_send");
        run();
        ASSERT_EQ(queriesTo(kSendPath).size(), 1u);
        // A match at position 0 means that the query begins with this uid; the visitor's begins
        // with "from=0&".
        EXPECT_EQ(queriesTo(kSendPath).front().rfind("from=" + std::to_string(c.uid) + "&", 0), 0u);
        finishGreeting();
    }
}

// A text from the service takes precedence over the built-in question. Without one, the member's
// sex picks the wording.
TEST_F(FateViewControllerTest, theQuestionSaysWhatTheServiceSaysOrAsksBySex)
{
    struct Case {
        const char* sex;
        const char* msg;
        std::string expected;
    };
    const Case cases[] = {
        { "m", "Use one of your 3 stamps?", "Use one of your 3 stamps?" },
        { "m", "", text("use_stamp_send_mail_or_not_m") },
        { "f", "", text("use_stamp_send_mail_or_not_f") },
        { "", "", text("use_stamp_send_mail_or_not_m") }, // No sex counts as a man, as everywhere.
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.sex) + "/" + c.msg);
        member->sex = c.sex;
        fake.respond("GET", kCheckPath, json(2, c.msg));
        fake.respond("GET", kSendPath, json(1));
        greet();
        auto question = kit::ui::ModalAlertView::visibleAlert();
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->message(), c.expected);
        EXPECT_EQ(question->title(), "");
        EXPECT_TRUE(kit::testing::UiDriver(question->containerView()).findByText(text("alert_no_today")));
        answerQuestion("free_send");
        finishGreeting();
    }
}

// The ticked box counts with either answer, paid or free. It spares the second greeting the check
// as well as the question.
TEST_F(FateViewControllerTest, notTodaySilencesTheQuestionUntilSignOut)
{
    for (const char* button : { "use_stamp_send", "free_send" }) {
        SCOPED_TRACE(button);
        // Undoes the silence left by the first round; otherwise the second button's question would
        // never come.
        share().setIsSlientForAlertOnAttachStamp(false);
        fake.clear();
        fake.respond("GET", kCheckPath, json(1));
        fake.respond("GET", kSendPath, json(1));
        greet();
        ASSERT_TRUE(questionShown());
        // Ticked before the answer, because answering closes the alert and its box with it.
        ASSERT_FALSE(driver.tapText(text("alert_no_today")).isError()) << driver.printTree();
        answerQuestion(button);
        finishGreeting();
        greet();
        EXPECT_FALSE(questionShown());
        EXPECT_EQ(fake.requestsTo(kCheckPath).size(), 1u) << "no check for the second greeting";
        finishGreeting();
    }
    // Clearing and loading the user's configuration stands for signing out and in again, and the
    // silence doesn't survive it.
    share().clearCurrentUserConfig();
    share().loadCurrentUserConfig();
    greet();
    EXPECT_TRUE(questionShown()) << "a new sign-in asks again";
}

TEST_F(FateViewControllerTest, anUntickedBoxAsksAgainNextTime)
{
    fake.respond("GET", kCheckPath, json(1));
    fake.respond("GET", kSendPath, json(1));
    greet();
    // Paying with a stamp is no lasting choice: without the tick, the next greeting asks again.
    answerQuestion("use_stamp_send");
    finishGreeting();
    greet();
    EXPECT_TRUE(questionShown());
}

TEST_F(FateViewControllerTest, statisticsByTheScreenThatGreets)
{
    struct Case {
        int32_t adTag;
        std::vector<std::string> events; // Question shown, then a stamp used.
    };
    // The screen's ad tag picks the pair of event names, and a tag such as 513 counts nothing.
    // With tag 2, a paid greeting logs both search events and a free one just "SearchFateAlert".
    const Case cases[] = {
        { 0, { "MatchFateAlert", "MatchFateAlertStamp" } },
        { 2, { "SearchFateAlert", "SearchFateAlertStamp" } },
        { 6, { "ProfileFateAlert", "ProfileFateStamp" } },
        { 513, {} },
    };
    fake.respond("GET", kCheckPath, json(1));
    fake.respond("GET", kSendPath, json(1));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.adTag);
        kit::services::UsageStatistics::reset();
        screen->setAdTag(c.adTag);
        greet();
        answerQuestion("use_stamp_send");
        finishGreeting();
        EXPECT_EQ(events(), c.events);
        // Empties the log so that the free greeting is judged without the events of the paid one.
        kit::services::UsageStatistics::reset();
        greet();
        answerQuestion("free_send");
        finishGreeting();
        // Takes the first name, or nothing for a tag without events, where stepping past begin()
        // would leave the empty list.
        EXPECT_EQ(events(), std::vector<std::string>(c.events.begin(), c.events.begin() + (c.events.empty() ? 0 : 1)))
            << "sending free counts nothing more";
    }
}

// The screen disappears: the sender leaves at once with "cancel.", whatever it was doing, and
// nothing it started reaches the screen afterwards.
TEST_F(FateViewControllerTest, aDisappearingScreenCancelsTheGreeting)
{
    struct Case {
        const char* name;
        const char* stage;
    };
    const Case cases[] = { { "request in flight", "request" }, { "question up", "question" }, { "outcome shown", "tip" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string stage = c.stage;
        screen->reports.clear();
        fake.clear();
        // The five-second delay keeps the check in flight for the first stage. In the others it is
        // answered at once, so greet() ends with the question up.
        fake.respond("GET", kCheckPath, stage == "request" ? FakeReply::json(json(1)).after(5) : FakeReply::json(json(1)));
        fake.respond("GET", kSendPath, json(-3, "Blocked"));
        greet();
        // Goes one step further than the question stage: the free answer sends the greeting, and
        // its refusal puts the tip up.
        if (stage == "tip") {
            answerQuestion("free_send");
            run();
            ASSERT_EQ(senderTip(), "Blocked");
        }
        auto view = senderView();
        // The report, the removal of the view and the end of the pending request are all checked
        // without running the loop, so they must happen within this call.
        screen->viewWillDisappear(false);
        EXPECT_EQ(screen->reports, (std::vector<FateReport> { { false, kThem, 105, "cancel.", 0 } }));
        EXPECT_EQ(shownSender(), nullptr);
        EXPECT_EQ(view->superview(), nullptr);
        EXPECT_EQ(fake.pendingCount(), 0u);
        // Longer than both the delayed reply and the two seconds of the tip, so a leftover timer
        // or callback would produce a second report or a late question.
        advance(6);
        EXPECT_FALSE(questionShown());
        EXPECT_EQ(screen->reports.size(), 1u);
    }
}

TEST_F(FateViewControllerTest, oneGreetingAtATimeOnAScreen)
{
    fake.respond("GET", kSendPath, json(1));
    screen->beginSendFate(kThem, 105, std::string("ProfileFate"), true, {}, 2);
    auto first = shownSender();
    ASSERT_NE(first, nullptr);
    // Refused while the first greeting runs, and not queued: after run() there is still one
    // request, for the first member.
    screen->beginSendFate(kThem + 1, 106, std::nullopt, true, {}, 2);
    EXPECT_EQ(shownSender(), first);
    run();
    EXPECT_EQ(fake.requestsTo(kSendPath).size(), 1u);
    // The name passed as the third argument is logged as an event. The calls with none add
    // nothing.
    EXPECT_EQ(events(), std::vector<std::string> { "ProfileFate" });
    finishGreeting();
    screen->beginSendFate(kThem + 1, 106, std::nullopt, true, {}, 2);
    EXPECT_NE(shownSender(), nullptr) << "free again once the first reported";
}

// A screen released while its greeting runs takes the sender's view off the window with it.
TEST_F(FateViewControllerTest, aReleasedScreenLeavesNothingOverTheWindow)
{
    // The reply is five seconds away, so the screen goes while the request is still in flight.
    fake.respond("GET", kSendPath, FakeReply::json(json(1)).after(5));
    greet(true);
    auto view = senderView();
    ASSERT_NE(view->superview(), nullptr);
    // Releasing the fixture's reference must be enough to destroy the screen, so nothing in a
    // running greeting may keep it alive. The view and the pending request go with it, without
    // another turn of the loop.
    screen.reset();
    EXPECT_EQ(view->superview(), nullptr);
    EXPECT_EQ(fake.pendingCount(), 0u);
}

} // namespace zelmora::testing
