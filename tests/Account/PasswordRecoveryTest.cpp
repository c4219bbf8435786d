/*
 * Tests both ways back from a forgotten password: by mail, which ends in an alert, and by phone,
 * where a code leads on to a screen for the new password. The mail, code and new-password steps
 * post to /app.php with action=passwordForget and differ in fun and validatetype, while the
 * request for a phone code has a path of its own. The uid and hash returned by the code check are
 * handed to the last screen and sent back with the new password. Most checks compare whole bodies,
 * so field order and escaping count.
 */
#include "AccountTestSupport.h"

#include "Account/GetPwdMViewController.h"
#include "Account/GetPwdPViewController.h"
#include "Account/ReSetPwdViewController.h"

#include "kit/foundation/Localized.h"
#include "kit/testing/UiDriver.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/TextField.h"

namespace zelmora::testing {
namespace {

constexpr const char* kRecoveryApp = "/app.php";
constexpr const char* kRecoveryPhoneCode = "/mobile/send_phone_code_findpass.php";

class PasswordRecoveryTest : public AccountScreenTest {
protected:
    static std::shared_ptr<kit::ui::TextField> mailField(GetPwdMViewController& screen)
    {
        return input(screen, "login_get_pwd_mail_placeholder");
    }
    void submitMail(GetPwdMViewController& screen)
    {
        ASSERT_TRUE(done(driver.tap(button(screen, kit::localized("login_get_pwd_submit")))));
    }

    kit::testing::UiDriver driver;
    // Bodies come in the order they were sent, so back() is the latest. Two steps of the phone
    // recovery share one path and are told apart this way.
    std::vector<std::string> bodiesTo(const char* path) const
    {
        std::vector<std::string> bodies;
        for (const auto& request : fake.requestsTo(path))
            bodies.push_back(request.body);
        return bodies;
    }
};

TEST_F(PasswordRecoveryTest, mailRecoverySendsTheWholeFieldOnlyWhenAnAddressIsInIt)
{
    struct Case {
        const char* field;
        const char* body; // nullptr: refused, nothing sent.
    };
    const Case cases[] = {
        { "ann@example.com", "action=passwordForget&fun=dovalidate&validatetype=1&mail=ann%40example.com" },
        { "Ann Lee <ann+x@mail.example.org>", // Searched, not anchored; the whole text is sent.
            "action=passwordForget&fun=dovalidate&validatetype=1&mail=Ann%20Lee%20%3Cann%2Bx%40mail.example.org%3E" },
        { "ann@example", nullptr },
        { "ann@example.c", nullptr },
        { "", nullptr },
    };
    // Pasted walls of text once overflowed the stack of a recursive pattern matcher.
    const std::string wall(100'000, 'a');
    // 200,005 characters with an address in them, which must be sent whole. The wall alone has no
    // "@" and is refused, but the search still has to get through all of it.
    const std::string longField = wall + "@" + wall + ".com";
    const std::string longBody = "action=passwordForget&fun=dovalidate&validatetype=1&mail=" + wall + "%40" + wall + ".com";
    // Case holds bare pointers, so wall, longField and longBody must stay alive and unchanged
    // until the loop has ended.
    const Case longCases[] = { { wall.c_str(), nullptr }, { longField.c_str(), longBody.c_str() } };
    std::vector<Case> all(std::begin(cases), std::end(cases));
    all.insert(all.end(), std::begin(longCases), std::end(longCases));
    for (const auto& c : all) {
        // Cut to 40 characters so that a failure doesn't print the long fields in full.
        SCOPED_TRACE(std::string(c.field).substr(0, 40));
        fake.clear();
        auto screen = push(GetPwdMViewController::create());
        auto typed = mailField(*screen);
        ASSERT_TRUE(typed);
        EXPECT_TRUE(typed->isFirstResponder());
        typed->setText(c.field); // Pasted.
        submitMail(*screen);
        run();
        if (c.body) {
            EXPECT_EQ(bodiesTo(kRecoveryApp), std::vector<std::string>({ c.body }));
        } else {
            EXPECT_EQ(fake.requestCount(), 0u);
            EXPECT_EQ(notice(*screen), kit::localized("login_get_pwd_mail_err"));
        }
        navigation->popToRootViewControllerAnimated(false);
    }
}

TEST_F(PasswordRecoveryTest, mailRecoveryRepliesAndTheAlertThatLeadsBack)
{
    struct Case {
        const char* reply;
        const char* noticeKey; // nullptr: the confirmation alert.
    };
    const Case cases[] = {
        { R"({"retcode":-3})", "login_get_pwd_mail_error" },
        { R"({"retcode":0})", "login_get_pwd_mail_error1" },
        { R"({"retcode":1})", nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        fake.clear();
        // Held back half a second, so that the loading notice can be read before the reply
        // replaces it.
        fake.respond("POST", kRecoveryApp, kit::testing::FakeReply::json(c.reply).after(0.5));
        auto screen = push(GetPwdMViewController::create());
        ASSERT_TRUE(done(driver.typeText(mailField(*screen), "ann@example.com")));
        submitMail(*screen);
        EXPECT_EQ(notice(*screen), kit::localized("connect_loading"));
        kit::RunLoop::main().advance(0.5);
        run();
        if (c.noticeKey) {
            EXPECT_EQ(notice(*screen), kit::localized(c.noticeKey));
            navigation->popToRootViewControllerAnimated(false);
            continue;
        }
        // The loading notice has to be gone when the alert comes up; otherwise it would stay
        // behind it.
        EXPECT_EQ(notice(*screen), "");
        auto alert = shownAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->message(), kit::localized("login_get_pwd_mail_succ"));
        // Pressing the button is what leads back; the second that follows lets the change of
        // screen finish.
        alert->pressButtonAtIndex(0);
        kit::RunLoop::main().advance(1);
        EXPECT_EQ(navigation->topViewController(), root);
    }
}

class MobileRecoveryTest : public PasswordRecoveryTest {
protected:
    // Uses EXPECT_TRUE because ASSERT_TRUE works only in functions that return nothing. A failed
    // step is recorded, and the test goes on with the screen it gets.
    std::shared_ptr<GetPwdPViewController> screenWithCodeSent(const char* phone = "13800138000")
    {
        fake.respond("POST", kRecoveryPhoneCode, R"({"retcode":1})");
        auto screen = push(GetPwdPViewController::create());
        EXPECT_TRUE(done(driver.typeText(field(*screen, 0), phone)));
        EXPECT_TRUE(done(driver.tap(codeButton(*screen))));
        run();
        return screen;
    }
    // "Get code" beside the code field, or the seconds left.
    static std::shared_ptr<kit::ui::Button> codeButton(GetPwdPViewController& screen)
    {
        // Found by type, since the title turns into the seconds left. This relies on it being the
        // first button in the view; Next is a bar item, reached through nextItem().
        return kit::testing::UiDriver(screen.view()).findByType<kit::ui::Button>();
    }
};

TEST_F(MobileRecoveryTest, codeRequestChecksTheLengthOnly)
{
    auto screen = push(GetPwdPViewController::create());
    EXPECT_TRUE(field(*screen, 0)->isFirstResponder());
    EXPECT_FALSE(screen->nextItem()->isEnabled());
    ASSERT_TRUE(done(driver.typeText(field(*screen, 0), "1380013800")));
    ASSERT_TRUE(done(driver.tap(codeButton(*screen))));
    EXPECT_EQ(notice(*screen), kit::localized("login_get_pwd_mobile_error1"));
    EXPECT_EQ(fake.requestCount(), 0u);

    navigation->popToRootViewControllerAnimated(false);
    // The helper pushes a new screen, so the old one was popped first and nothing of its short
    // number carries over.
    screen = screenWithCodeSent("1380013800a"); // Eleven characters, not all digits: sent.
    // The number is the whole body here: no clientid or channelid goes with it, as they do when
    // registering.
    EXPECT_EQ(bodiesTo(kRecoveryPhoneCode), std::vector<std::string>({ "phoneid=1380013800a" }));
    EXPECT_TRUE(field(*screen, 1)->isFirstResponder());
    EXPECT_EQ(notice(*screen), kit::localized("login_get_pwd_mobile_succ"));
    EXPECT_FALSE(codeButton(*screen)->isEnabled());
    EXPECT_TRUE(screen->nextItem()->isEnabled());
}

TEST_F(MobileRecoveryTest, codeRequestRefusals)
{
    struct Case {
        const char* reply;
        const char* noticeKey;
    };
    // -1 has a text of its own, while the key for -2 ends in the code itself. A reply without a
    // retcode is handled as 0 and so ends in phone_errcode_0.
    const Case cases[] = {
        { R"({"retcode":-1})", "login_get_pwd_mobile_error" },
        { R"({"retcode":-2})", "phone_errcode_-2" },
        { R"({"msg":"x"})", "phone_errcode_0" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        fake.clear();
        fake.respond("POST", kRecoveryPhoneCode, c.reply);
        auto screen = push(GetPwdPViewController::create());
        ASSERT_TRUE(done(driver.typeText(field(*screen, 0), "13800138000")));
        ASSERT_TRUE(done(driver.tap(codeButton(*screen))));
        run();
        EXPECT_EQ(notice(*screen), kit::localized(c.noticeKey));
        // A refusal starts no countdown: the button stays on for another try, and Next stays off
        // because there is no code to enter.
        EXPECT_TRUE(codeButton(*screen)->isEnabled());
        EXPECT_FALSE(screen->nextItem()->isEnabled());
        navigation->popToRootViewControllerAnimated(false);
    }
}

TEST_F(MobileRecoveryTest, countdownOf300SecondsThenANewCodeIsNeeded)
{
    auto screen = screenWithCodeSent();
    const std::string action = kit::localized("account_get_stamp_tip_action");
    kit::RunLoop::main().advance(1);
    // Tick n shows 301 - n, so the first shows 300, the 299th 2 and the 300th 1. The title returns
    // one tick later, which makes the wait 301 seconds in all.
    EXPECT_EQ(codeButton(*screen)->currentTitle(), "300");
    kit::RunLoop::main().advance(298);
    EXPECT_EQ(codeButton(*screen)->currentTitle(), "2");
    kit::RunLoop::main().advance(1);
    EXPECT_EQ(codeButton(*screen)->currentTitle(), "1");
    EXPECT_FALSE(codeButton(*screen)->isEnabled());
    EXPECT_TRUE(screen->nextItem()->isEnabled());
    kit::RunLoop::main().advance(1); // The 301st tick.
    EXPECT_EQ(codeButton(*screen)->titleForState(kit::ui::ControlState::Normal), action);
    EXPECT_TRUE(codeButton(*screen)->isEnabled());
    EXPECT_FALSE(screen->nextItem()->isEnabled());
    kit::RunLoop::main().advance(10);
    EXPECT_EQ(codeButton(*screen)->currentTitle(), action); // The timer is stopped.

    // The number is still in its field, so a tap is enough to ask again.
    ASSERT_TRUE(done(driver.tap(codeButton(*screen)))); // A new code starts a new countdown.
    run();
    kit::RunLoop::main().advance(1);
    EXPECT_EQ(codeButton(*screen)->currentTitle(), "300");
}

TEST_F(MobileRecoveryTest, codeCheckUsesTheNumberTheCodeWentToAndOpensTheNewPassword)
{
    auto screen = screenWithCodeSent();
    letNoticeClose();
    // Four characters are one too few, so the notice comes from the screen itself and nothing is
    // sent.
    ASSERT_TRUE(done(driver.typeText(field(*screen, 1), "1234")));
    screen->nextItem()->performAction();
    EXPECT_EQ(notice(*screen), kit::localized("Please enter the valid verification code"));
    EXPECT_TRUE(bodiesTo(kRecoveryApp).empty());

    fake.respond("POST", kRecoveryApp, R"({"retcode":1,"uid":4242,"hash":"h+1"})");
    field(*screen, 0)->setText("13900000000"); // Edited after the code was sent.
    field(*screen, 1)->setText("a1b2c");
    screen->nextItem()->performAction();
    run();
    // The number is the one the code was sent to, not the 13900000000 now in the field. A check of
    // the edited number would pair the code with a phone that didn't receive it.
    EXPECT_EQ(bodiesTo(kRecoveryApp),
        std::vector<std::string>(
            { "action=passwordForget&fun=dovalidate&validatetype=2&mobile=13800138000&m_code=a1b2c" }));
    auto reset = std::dynamic_pointer_cast<ReSetPwdViewController>(navigation->topViewController());
    ASSERT_TRUE(reset);
    // A code that passed ends the countdown at once: the button is on again and Next is off, so a
    // visitor who comes back to this screen has to ask for a new code.
    EXPECT_TRUE(codeButton(*screen)->isEnabled());
    EXPECT_FALSE(screen->nextItem()->isEnabled());
    kit::RunLoop::main().advance(1);
    ASSERT_TRUE(done(driver.typeText(field(*reset, 0), "Abc1234")));
    ASSERT_TRUE(done(driver.typeText(field(*reset, 1), "Abc1234")));
    ASSERT_TRUE(done(driver.pressReturn()));
    run();
    // The second request on this path. uid and hash come from the reply to the check, and the hash
    // h+1 is escaped as h%2B1.
    EXPECT_EQ(bodiesTo(kRecoveryApp).back(),
        "action=passwordForget&fun=newpassword&uid=4242&hash=h%2B1" // What the check returned.
        "&newPassword=Abc1234&newRePassword=Abc1234");
}

TEST_F(MobileRecoveryTest, codeCheckRefusals)
{
    struct Case {
        const char* reply;
        const char* noticeKey;
    };
    // -2 gives the same text as a code of the wrong length, while -5 has its own.
    const Case cases[] = {
        { R"({"retcode":-2})", "Please enter the valid verification code" },
        { R"({"retcode":-5})", "VerificationCode_error" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        fake.clear();
        auto screen = screenWithCodeSent();
        // Registered after the helper because fake.clear() has emptied the replies; the helper
        // itself answers just the path that sends the code.
        fake.respond("POST", kRecoveryApp, c.reply);
        letNoticeClose();
        ASSERT_TRUE(done(driver.typeText(field(*screen, 1), "12345")));
        screen->nextItem()->performAction();
        run();
        EXPECT_EQ(notice(*screen), kit::localized(c.noticeKey));
        EXPECT_EQ(navigation->topViewController(), screen);
        navigation->popToRootViewControllerAnimated(false);
    }
}

TEST_F(PasswordRecoveryTest, newPasswordChecksThenSendsBothEntriesInPlain)
{
    struct Case {
        const char* first;
        const char* second;
        const char* noticeKey; // nullptr: sent.
    };
    // Five characters are too few and 21 too many, while the next test gets six through. Spaces
    // and hyphens are refused at a good length, and two entries that differ by one digit get a
    // notice of their own.
    const Case cases[] = {
        { "abc12", "abc12", "reg_pass_error" },
        { "abcdefghij0123456789x", "abcdefghij0123456789x", "reg_pass_error" }, // 21 characters.
        { "abc 1234", "abc 1234", "reg_pass_error" },
        { "abc-1234", "abc-1234", "reg_pass_error" },
        { "abc1234", "abc1235", "login_get_pwd_tip" },
        { "Abc1234", "Abc1234", nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        fake.clear();
        auto screen = ReSetPwdViewController::create();
        // Both values are set before the screen is pushed, in place of the code check that would
        // hand them over.
        screen->setUid("4242");
        screen->setHash("h+1");
        push(screen);
        auto first = field(*screen, 0);
        auto second = field(*screen, 1);
        EXPECT_TRUE(first->isFirstResponder());
        ASSERT_TRUE(done(driver.typeText(first, c.first)));
        ASSERT_TRUE(done(driver.pressReturn()));
        EXPECT_TRUE(second->isFirstResponder());
        ASSERT_TRUE(done(driver.typeText(second, c.second)));
        // Return in the first field moves on to the second; in the second it submits.
        ASSERT_TRUE(done(driver.pressReturn()));
        run();
        if (c.noticeKey) {
            EXPECT_EQ(notice(*screen), kit::localized(c.noticeKey));
            EXPECT_EQ(fake.requestCount(), 0u);
        } else {
            // Both entries go out as typed, with no hash over them, unlike the password sent when
            // an account is bound.
            EXPECT_EQ(bodiesTo(kRecoveryApp),
                std::vector<std::string>({ "action=passwordForget&fun=newpassword&uid=4242"
                                           "&hash=h%2B1&newPassword=Abc1234&newRePassword=Abc1234" }));
        }
        navigation->popToRootViewControllerAnimated(false);
    }
}

TEST_F(PasswordRecoveryTest, newPasswordRepliesAndTheWayBackToTheSignInScreen)
{
    fake.respond("POST", kRecoveryApp, R"({"retcode":0})");
    // A screen in between makes the end of this test count: going back a single step would stop
    // here and not at root.
    auto middle = push(GetPwdPViewController::create());
    auto screen = push(ReSetPwdViewController::create());
    ASSERT_TRUE(done(driver.typeText(field(*screen, 0), "abc123")));
    ASSERT_TRUE(done(driver.typeText(field(*screen, 1), "abc123")));
    // The bar button submits just as Return in the second field does.
    screen->navigationItem()->rightBarButtonItem()->performAction();
    run();
    EXPECT_EQ(notice(*screen), kit::localized("login_get_pwd_reset_fail"));

    // The screen can be used again after a failed reset: both entries are still in their fields,
    // and the new reply answers the second try.
    fake.respond("POST", kRecoveryApp, R"({"retcode":1})");
    screen->navigationItem()->rightBarButtonItem()->performAction();
    run();
    auto alert = shownAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), kit::localized("login_get_pwd_reset_succ"));
    alert->pressButtonAtIndex(0);
    kit::RunLoop::main().advance(1);
    EXPECT_EQ(navigation->topViewController(), root);
}

TEST_F(PasswordRecoveryTest, transportFailuresShowTheRequestLayersText)
{
    // The path "*" lets this failure answer any POST, whatever its address.
    fake.respond("POST", "*", kit::testing::FakeReply::failure(kit::UrlErrorCode::NotConnectedToInternet));
    auto mail = push(GetPwdMViewController::create());
    ASSERT_TRUE(done(driver.typeText(mailField(*mail), "ann@example.com")));
    submitMail(*mail);
    run();
    EXPECT_NE(notice(*mail), "");
    // The loading notice must have given way to the text of the failure; left up, it would look
    // like a request that is still running.
    EXPECT_NE(notice(*mail), kit::localized("connect_loading"));
    // A failed request has to leave the queue too, or the screen would go on holding an action
    // that is over.
    EXPECT_TRUE(mail->actionQueue()->dicActions().empty());
}

} // namespace
} // namespace zelmora::testing
