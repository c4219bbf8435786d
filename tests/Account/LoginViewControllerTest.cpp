/*
 * Tests the sign-in screen as a member meets it: what it does at load with saved credentials, how
 * it checks and sends an account, the mail-domain list, the hidden check boxes and the ways out to
 * other screens. Each test shows the screen inside its own navigation, acts through the UI driver
 * or calls the action directly, and then reads the request body, the stored items, the usage
 * events or the top screen. Saved accounts, options and identities are shared state that the
 * screen reads while loading, so a test that wants them restored must write them before show().
 */
#include "AccountTestSupport.h"

#include "Account/GetPwdMViewController.h"
#include "Account/GetPwdPViewController.h"
#include "Account/LoginViewController.h"
#include "Account/OpenIdLoginViewController.h"
#include "Account/RegisterTypeViewController.h"
#include "Account/SignInScreens.h"
#include "Common/CheckboxButton.h"
#include "Common/LoginOptions.h"
#include "Common/SignOnCredentials.h"
#include "Connect/ZelmoraEncrypt.h"
#include "Handoff/AppDelegateServices.h"
#include "Handoff/ScreenRegistry.h"

#include "kit/foundation/Localized.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/services/UsageStatistics.h"
#include "kit/testing/UiDriver.h"
#include "kit/ui/ActionSheet.h"
#include "kit/ui/Application.h"
#include "kit/ui/ApplicationDelegate.h"
#include "kit/ui/Button.h"
#include "kit/ui/Device.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TextField.h"

namespace zelmora::testing {
namespace {

constexpr const char* kSignOn = "/sign/signoninfo.php";

// Keeps only the two calls that leaving the sign-in screen can lead to; the other duties of the
// delegate are accepted and ignored. The animated flag is part of the recorded text, so a change
// of animation fails a comparison.
class RecordingAppDelegate final : public kit::ui::ApplicationDelegate, public AppDelegateServices {
public:
    void setNavigationBarStyle(int) override { }
    void gotoView(int, const std::optional<std::string>&) override { }
    void switchToLoginView(unsigned) override { }
    void openWriteMailViewToUser(std::shared_ptr<UserInfo>, int, unsigned) override { }
    void gotoWelcomeCenter() override { calls.push_back("welcome"); }
    void dismissAddtionNav(bool animated) override { calls.push_back(animated ? "dismiss animated" : "dismiss"); }
    std::vector<std::string> calls;
};

class LoginScreenTest : public AccountScreenTest {
protected:
    // The screen's button titled by `key`, found as the member sees it.
    static std::shared_ptr<kit::ui::Button> buttonTitled(LoginViewController& screen, const char* key)
    {
        // Null if the text is not found or is not on a button.
        return std::dynamic_pointer_cast<kit::ui::Button>(
            kit::testing::UiDriver(screen.view()).findByText(kit::localized(key)));
    }
    // The mail-domain completion list while it is open under the account row.
    static std::shared_ptr<kit::ui::TableView> completionList(LoginViewController& screen)
    {
        return std::dynamic_pointer_cast<kit::ui::TableView>(
            kit::testing::UiDriver(screen.view()).find([](const kit::ui::View& view) {
                return dynamic_cast<const kit::ui::TableView*>(&view)
                    && dynamic_cast<const kit::ui::ImageView*>(view.superview().get());
            }));
    }
    // The check box captioned by `key`, shown or not.
    static std::shared_ptr<CheckboxButton> checkBox(LoginViewController& screen, const char* key)
    {
        // Walks the direct subviews instead of asking the UI driver, because the driver does not
        // find the boxes while they are hidden.
        for (const auto& view : screen.view()->subviews()) {
            auto box = std::dynamic_pointer_cast<CheckboxButton>(view);
            if (box && box->caption == kit::localized(key))
                return box;
        }
        return nullptr;
    }
    // The sign-in screen as the application delegate shows it: the only screen of a navigation.
    std::shared_ptr<LoginViewController> show(uint32_t comeFrom = 9)
    {
        auto screen = LoginViewController::create();
        // Set before the screen is presented, so that it is known at load. The value decides where
        // cancel leads: 9 goes to the welcome page, 2 dismisses the navigation.
        screen->setCome_from(comeFrom);
        loginNavigation = kit::ui::NavigationController::create(screen);
        root->presentViewController(loginNavigation, false);
        run();
        return screen;
    }
    static void saveAccount(const char* account, const char* password, LoginOptions options)
    {
        SignOnCredentials::storeAccount(account, password);
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_FALSE(LoginOptions::write(options).isError());
    }

    std::shared_ptr<kit::ui::NavigationController> loginNavigation;
};

TEST_F(LoginScreenTest, automaticSignInPathsAtLoad)
{
    // One way of arriving at the screen, with what must be sent, counted and opened for it. A
    // nonzero autoLoginOpenId takes precedence over a saved account, as the last two rows show,
    // where both are present.
    struct Case {
        const char* name;
        const char* account; // nullptr: nothing saved.
        const char* password;
        // In the order rempwd, autologin.
        LoginOptions options;
        int32_t autoLoginOpenId;
        bool identityStored;
        // In these rows 2 comes back when account and password are both saved and remembered, 1
        // when only one of them can be restored, and 0 when there is nothing. The value does not
        // tell whether a sign-on starts: "not automatic" gives 2 and sends nothing. A value of -1
        // skips the check.
        int restored;            // getSavedAccount's answer for the account paths.
        std::string signOnStart; // The start of the sign-on sent at load; "" for none.
        std::vector<std::string> events;
        bool opensWebSignIn;
    };
    const Case cases[] = {
        { "saved and automatic", " Ann@Example.com", "Secret1", { true, true }, 0, false, 2,
            "name=ann%40example.com&password=" + ZelmoraEncrypt::sha1Hash("Secret1") + "&logmod=1",
            { "LoginAuto/LoginAuto", "LoginBegin/LoginBegin" }, false },
        { "password not remembered", "ann", "Secret1", { false, true }, 0, false, 1, "", { "LoginBegin/LoginBegin" }, false },
        { "not automatic", "ann", "Secret1", { true, false }, 0, false, 2, "", { "LoginBegin/LoginBegin" }, false },
        { "password only", "", "Secret1", { true, true }, 0, false, 1, "", { "LoginBegin/LoginBegin" }, false },
        { "nothing saved", nullptr, nullptr, { true, true }, 0, false, 0, "", { "LoginBegin/LoginBegin" }, false },
        { "stored identity", "ann", "Secret1", { true, true }, 2, true, -1, "uid=4242&md5pass=d2&logmod=1", {}, false },
        { "identity missing", "ann", "Secret1", { true, true }, 1, false, -1, "", {}, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kit::testing::UiPlatformReset clean; // A fresh keychain and user defaults for each path.
        kit::services::UsageStatistics::reset();
        ShareData::resetSharedInstance();
        ShareData::sharedInstance().setDeviceID("DEV-1");
        fake.clear();
        // The refusal is held back, so the sign-on can still be waiting for its answer when the
        // checks run.
        fake.respond("POST", kSignOn, kit::testing::FakeReply::json(R"({"retcode":-1})").after(100));
        // Without an account the options of the row are not written either, so the screen finds a
        // fresh store.
        if (c.account)
            saveAccount(c.account, c.password, c.options);
        SignOnCredentials::setAutoLoginOpenId(c.autoLoginOpenId);
        if (c.identityStored)
            SignOnCredentials::storeOpenIdentity(2, "4242", "d2");
        // The root of the previous row still presents that row's navigation, so each row gets a
        // new one.
        root = kit::ui::ViewController::create();
        window->setRootViewController(root);
        auto screen = show();
        auto sent = fake.requestsTo(kSignOn);
        // Stops here on a wrong count, before the body of the first request is read.
        ASSERT_EQ(sent.size(), c.signOnStart.empty() ? 0u : 1u);
        if (!sent.empty()) {
            EXPECT_EQ(sent[0].body.rfind(c.signOnStart, 0), 0u) << sent[0].body;
        }
        if (!sent.empty() && c.autoLoginOpenId != 0) {
            // Taken from the device instead of being written out, because the shared data was
            // reset for this row after the fixture had filled it.
            EXPECT_TRUE(sent[0].body.ends_with("&logtype=openid&lang=" + device().appLang)) << sent[0].body;
        }
        EXPECT_EQ(events(), c.events);
        // With automatic sign-in set to identity 1 and no such identity stored, there is nothing
        // to send, so the web sign-in for that type opens at once.
        auto web = std::dynamic_pointer_cast<OpenIdLoginViewController>(loginNavigation->topViewController());
        EXPECT_EQ(bool(web), c.opensWebSignIn);
        if (web) {
            EXPECT_EQ(web->loginType(), 1);
        }
        if (c.restored >= 0) {
            EXPECT_EQ(screen->getSavedAccount(), c.restored);
        }
    }
}

TEST_F(LoginScreenTest, restoredFieldsAndHiddenBoxes)
{
    // The options contradict each other, automatic sign-in without a remembered password. The
    // account comes back but the password does not.
    saveAccount("ann@example.com", "Secret1", { false, true });
    auto screen = show();
    EXPECT_EQ(screen->adTag(), 9);
    EXPECT_EQ(screen->title(), kit::localized("login_button_title"));
    auto account = input(*screen, "login_account");
    auto password = input(*screen, "login_password");
    ASSERT_TRUE(account && password);
    EXPECT_EQ(account->text(), "ann@example.com");
    EXPECT_EQ(password->text(), ""); // The password is not remembered.
    EXPECT_TRUE(password->isSecureTextEntry());
    EXPECT_EQ(account->returnKeyType(), kit::ui::ReturnKeyType::Next);
    EXPECT_EQ(password->returnKeyType(), kit::ui::ReturnKeyType::Go);
    kit::testing::UiDriver driver(screen->view());
    EXPECT_FALSE(driver.findByType<CheckboxButton>());
    EXPECT_FALSE(driver.findByText(kit::localized("login_remember_pwd")));
    EXPECT_FALSE(driver.findByText(kit::localized("login_autologin")));
}

TEST_F(LoginScreenTest, startLoginChecksTrimsAndLowerCasesTheAccount)
{
    auto screen = show();
    kit::testing::UiDriver driver;
    auto account = input(*screen, "login_account");
    auto password = input(*screen, "login_password");
    struct Case {
        const char* account;
        const char* password;
    };
    // An empty account, one of spaces only and an empty password are all stopped with the same
    // notice before anything is sent.
    for (const auto& c : { Case { "", "pw" }, Case { "   ", "pw" }, Case { "ann", "" } }) {
        SCOPED_TRACE(c.account);
        ASSERT_TRUE(done(driver.replaceText(account, c.account)));
        ASSERT_TRUE(done(driver.replaceText(password, c.password)));
        ASSERT_TRUE(done(driver.tap(buttonTitled(*screen, "login_button_title"))));
        EXPECT_EQ(notice(*screen), kit::localized("account_password_empty"));
        // The notice must be gone before the next row, or that row's check could be met by this
        // one.
        letNoticeClose();
    }
    EXPECT_EQ(fake.requestCount(), 0u);

    // Both options start off, so finding them on afterwards shows that the successful sign-in
    // turned them on.
    ASSERT_FALSE(LoginOptions::write({ false, false }).isError());
    fake.respond("POST", kSignOn, R"({"retcode":1,"token":"t","uid":5})");
    ASSERT_TRUE(done(driver.replaceText(account, " Ann@Example.COM ")));
    ASSERT_TRUE(done(driver.replaceText(password, " Pass Word ")));
    ASSERT_TRUE(done(driver.pressReturn())); // Go signs in.
    run();
    // Only the account is trimmed and lower-cased. Spaces can belong to a password, so the hash is
    // taken over " Pass Word " exactly as typed.
    EXPECT_EQ(fake.lastRequest().body.rfind("name=ann%40example.com&password=" + ZelmoraEncrypt::sha1Hash(" Pass Word ") + "&", 0), 0u);
    // Stored as typed, spaces included; the clean-up is done again whenever a request is built
    // from it.
    EXPECT_EQ(SignOnCredentials::savedAccount().account, " Ann@Example.COM ");
    auto options = LoginOptions::read(); // Remembered and automatic from now on.
    EXPECT_TRUE(options.rempwd);
    EXPECT_TRUE(options.autologin);
    EXPECT_EQ(posted.size(), 1u);
}

TEST_F(LoginScreenTest, refusedAccountSignInKeepsAutoLoginAndForgetsAnyIdentityToRetry)
{
    kit::UserDefaults::standard().setBool("AutoLogin", true);
    auto screen = show();
    // Set after the screen has loaded. Had it been there at load, the screen would have taken the
    // identity path instead of waiting for an account.
    SignOnCredentials::setAutoLoginOpenId(2);
    fake.respond("POST", kSignOn, R"({"retcode":-1,"msg":"wrong password"})");
    // Feeds the values in as the text fields' change action would, under the names the screen uses
    // for its two fields.
    screen->valueChangeAction("ann", "account");
    screen->valueChangeAction("pw", "pwd");
    screen->startLogin();
    run();
    EXPECT_EQ(notice(*screen), "wrong password");
    EXPECT_TRUE(kit::UserDefaults::standard().boolForKey("AutoLogin"));
    // Trying an account sign-in drops the identity, even though the sign-in is refused. The
    // AutoLogin flag stays, and the refused account is not saved.
    EXPECT_EQ(SignOnCredentials::autoLoginOpenId(), 0);
    EXPECT_EQ(SignOnCredentials::savedAccount().account, "");
    EXPECT_TRUE(posted.empty());
}

TEST_F(LoginScreenTest, mailDomainCompletionWhileTheAccountHoldsOneAt)
{
    auto screen = show();
    kit::testing::UiDriver driver;
    auto field = input(*screen, "login_account");
    ASSERT_TRUE(done(driver.typeText(field, "ann@")));
    auto list = completionList(*screen);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->superview()->frame(), kit::ui::Rect(10, 57, 300, 155)); // Under the account row.
    EXPECT_EQ(rowTexts(*list),
        std::vector<std::string>({ "ann@qq.com", "ann@163.com", "ann@126.com", "ann@sina.com", "ann@sohu.com",
            "ann@gmail.com", "ann@hotmail.com", "ann@yahoo.com" }));

    // Typing appends, so the field now reads "ann@s" and two of the eight domains are left.
    ASSERT_TRUE(done(driver.typeText(field, "s")));
    EXPECT_EQ(rowTexts(*list), std::vector<std::string>({ "ann@sina.com", "ann@sohu.com" }));
    // "ann@s@" holds a second at sign, which closes the list; deleting it brings the list back for
    // "ann@s".
    ASSERT_TRUE(done(driver.typeText(field, "@")));
    EXPECT_FALSE(completionList(*screen));
    field->deleteBackward();
    EXPECT_TRUE(completionList(*screen));
    ASSERT_TRUE(done(driver.typeText(field, "x")));
    EXPECT_FALSE(completionList(*screen)); // No domain begins with "sx".
    field->deleteBackward();

    // Row 1 of the two rows for "ann@s" is sohu. The table found at the start is used again here,
    // so this relies on the screen reopening the same table after closing it.
    ASSERT_TRUE(done(driver.selectRow(list, { 0, 1 })));
    EXPECT_EQ(field->text(), "ann@sohu.com");
    auto password = input(*screen, "login_password");
    EXPECT_TRUE(password->isFirstResponder());
    EXPECT_FALSE(completionList(*screen)); // Closed as the account field stopped editing.
    ASSERT_TRUE(done(driver.typeText(password, "pw")));
    ASSERT_TRUE(done(driver.pressReturn()));
    EXPECT_EQ(fake.lastRequest().body.rfind("name=ann%40sohu.com&", 0), 0u); // The chosen account signs in.
}

TEST_F(LoginScreenTest, completionListIsShorterOnOtherScreens)
{
    // The device has to be set before the screen is made, since the list's height depends on it:
    // 110 here against 155 in the test above.
    kit::ui::Device::configure(kit::ui::DeviceConfiguration::phone35Inch());
    auto screen = show();
    ASSERT_TRUE(done(kit::testing::UiDriver().typeText(input(*screen, "login_account"), "a@")));
    auto list = completionList(*screen);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->superview()->frame().height(), 110);
}

// The boxes are hidden whenever the screen shows, but their actions are kept.
TEST_F(LoginScreenTest, checkBoxesKeepAutomaticSignInWithinRememberedPasswords)
{
    ASSERT_FALSE(LoginOptions::write({ true, false }).isError());
    auto screen = show();
    auto remember = checkBox(*screen, "login_remember_pwd");
    auto automatic = checkBox(*screen, "login_autologin");
    ASSERT_TRUE(remember && automatic);
    // Which box is pressed and the state of both boxes afterwards. The steps build on each other
    // from remembering on and automatic off, so their order matters. In no step is automatic
    // sign-in on while remembering is off. The fourth step shows that the rule works one way only:
    // turning automatic off leaves remembering on.
    struct Step {
        bool tapsRemember;
        bool rempwd;
        bool autologin;
    };
    const Step steps[] = {
        { false, true, true },   // Automatic on.
        { true, false, false },  // Not remembering turns automatic off.
        { false, true, true },   // Automatic on turns remembering on.
        { false, true, false },
        { true, false, false },
    };
    // The touch event is sent straight to the box, as a hidden box cannot be tapped through the
    // driver.
    for (const auto& step : steps) {
        (step.tapsRemember ? remember : automatic)->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
        EXPECT_EQ(remember->checked, step.rempwd);
        EXPECT_EQ(automatic->checked, step.autologin);
    }
}

TEST_F(LoginScreenTest, cancelLeadsToTheWelcomePageOnlyWhenOpenedAtLaunchOrByJump9)
{
    auto delegate = std::make_shared<RecordingAppDelegate>();
    kit::ui::Application::sharedApplication().setDelegate(delegate);
    show(9)->cancelLogin();
    show(2)->cancelLogin();
    EXPECT_EQ(delegate->calls, std::vector<std::string>({ "welcome", "dismiss animated" }));
}

TEST_F(LoginScreenTest, forgottenPasswordOffersMailAndMobile)
{
    auto screen = show();
    struct Case {
        int index;
        const char* opens;
    };
    for (const auto& c : { Case { 0, "mail" }, Case { 1, "mobile" }, Case { 2, "" } }) {
        SCOPED_TRACE(c.index);
        // Removes the previous row's sheet, so that the top view found below is the one this call
        // opened.
        kit::ui::AlertPresenter::shared().reset();
        screen->getPwd();
        auto sheet = std::dynamic_pointer_cast<kit::ui::ActionSheet>(kit::ui::AlertPresenter::shared().topView());
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->buttonTitleAtIndex(0), kit::localized("login_get_pwd_mail"));
        EXPECT_EQ(sheet->buttonTitleAtIndex(1), kit::localized("login_get_pwd_mobile"));
        EXPECT_EQ(sheet->cancelButtonIndex(), 2);
        sheet->pressButtonAtIndex(c.index);
        // Moves the loop's time on, so that the sheet can close and the push can finish before the
        // top screen is read.
        kit::RunLoop::main().advance(1);
        auto top = loginNavigation->topViewController();
        // Both types are checked in each row, so the cancel button at index 2 must open neither
        // screen.
        EXPECT_EQ(bool(std::dynamic_pointer_cast<GetPwdMViewController>(top)), std::string(c.opens) == "mail");
        EXPECT_EQ(bool(std::dynamic_pointer_cast<GetPwdPViewController>(top)), std::string(c.opens) == "mobile");
        loginNavigation->popToRootViewControllerAnimated(false);
    }
}

TEST_F(LoginScreenTest, identityButtonsSignOnWithStoredItemsOrOpenTheWebSignIn)
{
    auto screen = show();
    // Nothing is stored for this identity yet, so the button leads to the web sign-in; the QQ
    // button stands for login type 1.
    screen->openIdLogin(LoginViewController::kQQButtonTag);
    kit::RunLoop::main().advance(1);
    auto web = std::dynamic_pointer_cast<OpenIdLoginViewController>(loginNavigation->topViewController());
    ASSERT_TRUE(web);
    EXPECT_EQ(web->loginType(), 1);
    loginNavigation->popToRootViewControllerAnimated(false);

    // With an identity stored for type 2, the Weibo button sends its uid and md5pass directly, and
    // no web screen is needed.
    SignOnCredentials::storeOpenIdentity(2, "4242", "d2");
    fake.respond("POST", kSignOn, R"({"retcode":1,"token":"t","uid":4242,"rh":"R","ch":"C"})");
    screen->openIdLogin(LoginViewController::kSinaWeiboButtonTag);
    run();
    EXPECT_EQ(fake.lastRequest().body.rfind("uid=4242&md5pass=d2&", 0), 0u);
    EXPECT_EQ(device().loginType, 2);
    EXPECT_EQ(posted.size(), 1u);
}

TEST_F(LoginScreenTest, registrationStartsAnAccountRegistration)
{
    auto screen = show(2);
    // Reset after the screen has loaded, so that its LoginBegin event does not appear in the list
    // checked below.
    kit::services::UsageStatistics::reset();
    ASSERT_TRUE(done(kit::testing::UiDriver().tap(buttonTitled(*screen, "reg_title"))));
    kit::RunLoop::main().advance(1);
    auto choice = std::dynamic_pointer_cast<RegisterTypeViewController>(loginNavigation->topViewController());
    ASSERT_TRUE(choice);
    EXPECT_EQ(events(), std::vector<std::string>({ "LoginRegister/LoginRegister" }));
    ASSERT_TRUE(done(kit::testing::UiDriver().tapText("By e-mail")));
    kit::RunLoop::main().advance(1);
    auto form = loginNavigation->topViewController();
    EXPECT_EQ(form->title(), kit::localized("reg_title")); // Not an open-identity registration.
    EXPECT_TRUE(input(*form, "reg_password_placeholder"));
}

TEST_F(LoginScreenTest, theFrameMakesTheSignInScreenByName)
{
    auto delegate = std::make_shared<RecordingAppDelegate>();
    kit::ui::Application::sharedApplication().setDelegate(delegate);
    // Starts from an empty registry, so the screen can only come from the registration on the next
    // line.
    ScreenRegistry::resetShared();
    registerSignInScreens(ScreenRegistry::shared());
    ScreenRequest request("LoginViewController");
    // Has to travel through the registry to the new screen. If it were lost, cancel would dismiss
    // the navigation and the delegate would record "dismiss animated" instead of "welcome".
    request.comeFrom = 9;
    auto screen = std::dynamic_pointer_cast<LoginViewController>(ScreenRegistry::shared().makeScreen(request));
    ASSERT_TRUE(screen);
    screen->cancelLogin(); // Opened by the jump: cancel leads to the welcome page.
    EXPECT_EQ(delegate->calls, std::vector<std::string>({ "welcome" }));
    // The registry is shared by the whole process, so the registrations are cleared for the tests
    // that follow.
    ScreenRegistry::resetShared();
}

} // namespace
} // namespace zelmora::testing
