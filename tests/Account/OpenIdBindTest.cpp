/*
 * Tests the screen that ties a third-party identity to an existing account. Binding is two
 * requests in a row: /app.php takes the identity with the typed name and a hash of the typed
 * password, and the uid and md5pass it returns go on to the sign-on at /sign/signoninfo.php.
 * show() puts the screen up with the identity already set; replies are registered with fake before
 * the tap or Return key that starts the binding. posted holds one entry after a sign-on that
 * succeeds and none after a refused one.
 */
#include "AccountTestSupport.h"

#include "Account/AccountRequests.h"
#include "Account/OpenIdBindViewController.h"
#include "Account/RegisterViewController.h"
#include "Common/SignOnCredentials.h"
#include "Connect/ZelmoraEncrypt.h"

#include "kit/foundation/Localized.h"
#include "kit/testing/UiDriver.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/TextField.h"

namespace zelmora::testing {
namespace {

constexpr const char* kBindApp = "/app.php";
constexpr const char* kBindSignOn = "/sign/signoninfo.php";

class OpenIdBindTest : public AccountScreenTest {
protected:
    std::shared_ptr<OpenIdBindViewController> show()
    {
        auto screen = OpenIdBindViewController::create();
        screen->setLoginType(2);
        // The plus in serverkey puts the escaping to the test: sent as it is in a form body, it
        // would be read back as a space.
        screen->setOpenIdMesDict(kit::Value::parse(
            R"({"mpass":"m1","nickname":"Ann","sex":"f","openid":"o1","openplat":"sinaweibo","serverkey":"k+1"})"));
        return push(screen);
    }
    static std::shared_ptr<kit::ui::TextField> account(OpenIdBindViewController& screen)
    {
        return input(screen, "login_account");
    }
    static std::shared_ptr<kit::ui::TextField> password(OpenIdBindViewController& screen)
    {
        return input(screen, "login_password");
    }
    // Where the account row is on the screen now.
    static double accountTop(OpenIdBindViewController& screen)
    {
        auto field = account(screen);
        // Converted to the screen's own view, so that a shift of any view in between counts; the
        // field's frame is relative to its parent and would miss it.
        return field->convertRectToView(field->bounds(), screen.view().get()).minY();
    }
    // With the keyboard put away, as a tap beside the fields does.
    void tapLink(OpenIdBindViewController& screen)
    {
        screen.view()->endEditing(true);
        letNoticeClose();
        ASSERT_TRUE(done(driver.tap(button(screen, kit::localized("openId_bind")))));
        run();
    }

    kit::testing::UiDriver driver;
};

TEST_F(OpenIdBindTest, bindsTheAccountAsTypedThenSignsOnWithWhatTheBindingReturned)
{
    fake.respond("POST", kBindApp, R"({"retcode":1,"uid":"4242","md5pass":"d1"})");
    fake.respond("POST", kBindSignOn, R"({"retcode":1,"token":"t","uid":4242,"rh":"RH","ch":"CH"})");
    auto screen = show();
    ASSERT_TRUE(done(driver.typeText(account(*screen), " Ann@Example.com ")));
    ASSERT_TRUE(done(driver.pressReturn())); // Next moves to the password.
    ASSERT_TRUE(done(driver.typeText(password(*screen), "Secret 1")));
    tapLink(*screen);

    auto bind = fake.requestsTo(kBindApp).at(0).body;
    // The name keeps its outer spaces and capitals, and the password is hashed with its inner
    // space: nothing is trimmed before sending.
    const std::pair<const char*, std::string> fields[] = {
        { "action", "openidService" }, { "fun", "bound" }, { "openid", "o1" }, { "openplat", "sinaweibo" },
        { "serverkey", "k+1" }, { "username", " Ann@Example.com " }, { "password", ZelmoraEncrypt::sha1Hash("Secret 1") },
    };
    for (const auto& [name, value] : fields)
        EXPECT_EQ(formField(bind, name), value) << name;
    // md5pass is the d1 the binding returned, not a hash of the typed password. The whole body is
    // compared, so the order of the fields counts.
    EXPECT_EQ(fake.requestsTo(kBindSignOn).at(0).body,
        "uid=4242&md5pass=d1&logmod=1&channel=7&ver=4.2&clientid=11&deviceid=DEV-1&reallogin=1&userinfotypes="
            + std::string(AccountRequests::kOpenIdCodeList) + "&logtype=openid");
    auto identity = SignOnCredentials::openIdentity(2);
    EXPECT_EQ(identity.uid, "4242");
    EXPECT_EQ(identity.md5pass, "d1");
    EXPECT_EQ(SignOnCredentials::autoLoginOpenId(), 2);
    // The identity is stored under login type 2, while the typed name isn't kept as an ordinary
    // saved account.
    EXPECT_EQ(SignOnCredentials::savedAccount().account, "");
    EXPECT_EQ(posted.size(), 1u);
}

TEST_F(OpenIdBindTest, refusalsAndEmptyFields)
{
    auto screen = show();
    ASSERT_TRUE(done(driver.typeText(account(*screen), "ann")));
    tapLink(*screen);
    EXPECT_EQ(notice(*screen), kit::localized("account_password_empty"));
    EXPECT_EQ(fake.requestCount(), 0u);

    fake.respond("POST", kBindApp, R"({"retcode":-1})");
    letNoticeClose();
    ASSERT_TRUE(done(driver.typeText(password(*screen), "pw")));
    ASSERT_TRUE(done(driver.pressReturn())); // Go binds.
    run();
    EXPECT_EQ(notice(*screen), kit::localized("openId_bind_failed"));
    EXPECT_TRUE(fake.requestsTo(kBindSignOn).empty());

    fake.respond("POST", kBindApp, R"({"retcode":1})"); // No uid or digest: a sign-on with empty ones all the same.
    fake.respond("POST", kBindSignOn, R"({"retcode":-1,"errmsg":"no such identity"})");
    tapLink(*screen);
    // rfind from position 0 can match at the very start or not at all, so a result of 0 means the
    // body begins with this text.
    EXPECT_EQ(fake.requestsTo(kBindSignOn).at(0).body.rfind("uid=&md5pass=&logmod=1", 0), 0u);
    EXPECT_EQ(notice(*screen), "no such identity");
    EXPECT_FALSE(SignOnCredentials::openIdentity(2).isComplete());
    EXPECT_TRUE(posted.empty());
}

TEST_F(OpenIdBindTest, registeringInsteadHandsTheIdentityToTheForm)
{
    auto screen = show();
    ASSERT_TRUE(done(driver.tap(button(*screen, kit::localized("openId_bind_fill_information")))));
    kit::RunLoop::main().advance(1);
    auto form = std::dynamic_pointer_cast<RegisterViewController>(navigation->topViewController());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->title(), kit::localized("reg_title_openId"));
    EXPECT_EQ(input(*form, "reg_nickname_placeholder")->text(), "Ann");
    EXPECT_FALSE(input(*form, "reg_password_placeholder")); // The identity's digest stands in for it.
    // The identity's "f" reaches the form as the word its first row shows.
    auto sex = kit::testing::UiDriver(form->view()).findByType<kit::ui::TableView>()->cellForRowAtIndexPath({ 0, 0 });
    ASSERT_TRUE(sex);
    EXPECT_EQ(sex->detailTextLabel()->text(), "Female");
}

TEST_F(OpenIdBindTest, theFormRisesBy170PointsWhileTheKeyboardIsUp)
{
    auto screen = show();
    double resting = accountTop(*screen);
    ASSERT_TRUE(done(driver.typeText(account(*screen), "ann")));
    // A smaller y is higher up: a row resting at 200 would now stand at 30.
    EXPECT_EQ(accountTop(*screen), resting - 170);
    ASSERT_TRUE(done(driver.pressReturn())); // Next moves to the password.
    EXPECT_TRUE(password(*screen)->isFirstResponder());
    // Moving between the fields must not shift the form twice, which would put it at resting -
    // 340.
    EXPECT_EQ(accountTop(*screen), resting - 170);
    screen->view()->endEditing(true);
    EXPECT_EQ(accountTop(*screen), resting);

    navigation->pushViewController(kit::ui::ViewController::create(), false); // Off screen: no longer moved.
    run();
    // Posted by hand in place of another screen's keyboard; a screen still listening would go up
    // to resting - 170.
    kit::NotificationCenter::defaultCenter().post(kit::ui::KeyboardWillShowNotification);
    EXPECT_EQ(accountTop(*screen), resting);
}

} // namespace
} // namespace zelmora::testing
