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
        return std::dynamic_pointer_cast<kit::ui::Button>(
            kit::testing::UiDriver(screen.view()).findByText(kit::localized(key)));
    }
    // The sign-in screen as the application delegate shows it: the only screen of a navigation.
    std::shared_ptr<LoginViewController> show(uint32_t comeFrom = 9)
    {
        auto screen = LoginViewController::create();
        screen->setCome_from(comeFrom);
        loginNavigation = kit::ui::NavigationController::create(screen);
        root->presentViewController(loginNavigation, false);
        run();
        return screen;
    }
    static void saveAccount(const char* account, const char* password, LoginOptions options)
    {
        SignOnCredentials::storeAccount(account, password);
        ASSERT_FALSE(LoginOptions::write(options).isError());
    }

    std::shared_ptr<kit::ui::NavigationController> loginNavigation;
};

TEST_F(LoginScreenTest, automaticSignInPathsAtLoad)
{
    struct Case {
        const char* name;
        const char* account; // nullptr: nothing saved.
        const char* password;
        LoginOptions options;
        int32_t autoLoginOpenId;
        bool identityStored;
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
        fake.respond("POST", kSignOn, kit::testing::FakeReply::json(R"({"retcode":-1})").after(100));
        if (c.account)
            saveAccount(c.account, c.password, c.options);
        SignOnCredentials::setAutoLoginOpenId(c.autoLoginOpenId);
        if (c.identityStored)
            SignOnCredentials::storeOpenIdentity(2, "4242", "d2");
        root = kit::ui::ViewController::create();
        window->setRootViewController(root);
        auto screen = show();
        auto sent = fake.requestsTo(kSignOn);
        ASSERT_EQ(sent.size(), c.signOnStart.empty() ? 0u : 1u);
        if (!sent.empty()) {
            EXPECT_EQ(sent[0].body.rfind(c.signOnStart, 0), 0u) << sent[0].body;
        }
        if (!sent.empty() && c.autoLoginOpenId != 0) {
            EXPECT_TRUE(sent[0].body.ends_with("&logtype=openid&lang=" + device().appLang)) << sent[0].body;
        }
        EXPECT_EQ(events(), c.events);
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
    saveAccount("ann@example.com", "Secret1", { false, true });
    auto screen = show();
    EXPECT_EQ(screen->adTag(), 9);
    EXPECT_EQ(screen->title(), kit::localized("login_button_title"));
    EXPECT_FALSE(screen->isRememberPwd());
    EXPECT_TRUE(screen->isAutoLogin());
    ASSERT_TRUE(screen->accountTextField());
    EXPECT_EQ(screen->accountTextField()->text(), "ann@example.com");
    EXPECT_EQ(screen->passwordTextField()->text(), "");
    EXPECT_TRUE(screen->passwordTextField()->isSecureTextEntry());
    EXPECT_EQ(screen->accountTextField()->returnKeyType(), kit::ui::ReturnKeyType::Next);
    EXPECT_EQ(screen->passwordTextField()->returnKeyType(), kit::ui::ReturnKeyType::Go);
    EXPECT_TRUE(screen->rememberPwd()->isHidden());
    EXPECT_TRUE(screen->autoLogin()->isHidden());
}

TEST_F(LoginScreenTest, startLoginChecksTrimsAndLowerCasesTheAccount)
{
    auto screen = show();
    struct Case {
        const char* account;
        const char* password;
    };
    for (const auto& c : { Case { "", "pw" }, Case { "   ", "pw" }, Case { "ann", "" } }) {
        SCOPED_TRACE(c.account);
        screen->accountTextField()->setText(c.account);
        screen->valueChangeAction(c.account, "account");
        screen->valueChangeAction(c.password, "pwd");
        buttonTitled(*screen, "login_button_title")->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
        EXPECT_EQ(notice(*screen), kit::localized("account_password_empty"));
    }
    EXPECT_EQ(fake.requestCount(), 0u);

    fake.respond("POST", kSignOn, R"({"retcode":1,"token":"t","uid":5})");
    screen->valueChangeAction(" Ann@Example.COM ", "account");
    screen->valueChangeAction(" Pass Word ", "pwd");
    screen->passwordTextField()->becomeFirstResponder();
    screen->passwordTextField()->setText("x");
    screen->passwordTextField()->pressReturnKey(); // Go signs in.
    run();
    EXPECT_EQ(fake.lastRequest().body.rfind("name=ann%40example.com&password=" + ZelmoraEncrypt::sha1Hash(" Pass Word ") + "&", 0), 0u);
    EXPECT_EQ(SignOnCredentials::savedAccount().account, " Ann@Example.COM ");
    EXPECT_TRUE(screen->isRememberPwd());
    EXPECT_TRUE(screen->isAutoLogin());
    EXPECT_TRUE(screen->rememberPwd()->checked);
    EXPECT_EQ(posted.size(), 1u);
}

TEST_F(LoginScreenTest, refusedAccountSignInKeepsAutoLoginAndForgetsAnyIdentityToRetry)
{
    kit::UserDefaults::standard().setBool("AutoLogin", true);
    auto screen = show();
    SignOnCredentials::setAutoLoginOpenId(2);
    fake.respond("POST", kSignOn, R"({"retcode":-1,"msg":"wrong password"})");
    screen->valueChangeAction("ann", "account");
    screen->valueChangeAction("pw", "pwd");
    screen->startLogin();
    run();
    EXPECT_EQ(notice(*screen), "wrong password");
    EXPECT_TRUE(kit::UserDefaults::standard().boolForKey("AutoLogin"));
    EXPECT_EQ(SignOnCredentials::autoLoginOpenId(), 0);
    EXPECT_EQ(SignOnCredentials::savedAccount().account, "");
    EXPECT_TRUE(posted.empty());
}

TEST_F(LoginScreenTest, mailDomainCompletionWhileTheAccountHoldsOneAt)
{
    auto screen = show();
    auto field = screen->accountTextField();
    ASSERT_TRUE(field->becomeFirstResponder());
    field->insertText("ann@");
    std::vector<std::string> all;
    for (const auto& domain : LoginViewController::mailDomains())
        all.push_back("ann@" + domain);
    EXPECT_EQ(all.size(), 8u);
    EXPECT_EQ(screen->tempMailArray(), all);
    ASSERT_TRUE(screen->tipTableViewBg());
    EXPECT_TRUE(screen->tipTableViewBg()->superview());
    EXPECT_EQ(screen->tipTableViewBg()->frame(),
        kit::ui::Rect(screen->loginTable()->frame().minX(), screen->loginTable()->frame().minY() + 42,
            screen->loginTable()->frame().width(), 155));
    EXPECT_EQ(screen->tipTableView()->numberOfRowsInSection(0), 8);

    field->insertText("s");
    EXPECT_EQ(screen->tempMailArray(), std::vector<std::string>({ "ann@sina.com", "ann@sohu.com" }));
    field->insertText("@");
    EXPECT_FALSE(screen->tipTableViewBg()->superview());
    field->deleteBackward();
    EXPECT_TRUE(screen->tipTableViewBg()->superview());
    field->insertText("x");
    EXPECT_FALSE(screen->tipTableViewBg()->superview()); // No domain begins with "sx".
    field->deleteBackward();

    screen->tipTableView()->userSelectRowAtIndexPath({ 0, 1 });
    EXPECT_EQ(field->text(), "ann@sohu.com");
    EXPECT_EQ(screen->account(), "ann@sohu.com");
    EXPECT_TRUE(screen->passwordTextField()->isFirstResponder());
    EXPECT_FALSE(screen->tipTableViewBg()->superview()); // Closed as the account field stopped editing.
}

TEST_F(LoginScreenTest, completionListIsShorterOnOtherScreens)
{
    kit::ui::Device::configure(kit::ui::DeviceConfiguration::phone35Inch());
    auto screen = show();
    ASSERT_TRUE(screen->accountTextField()->becomeFirstResponder());
    screen->accountTextField()->insertText("a@");
    EXPECT_EQ(screen->tipTableViewBg()->frame().height(), 110);
}

TEST_F(LoginScreenTest, checkBoxesKeepAutomaticSignInWithinRememberedPasswords)
{
    ASSERT_FALSE(LoginOptions::write({ true, false }).isError());
    auto screen = show();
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
    for (const auto& step : steps) {
        screen->checkBtnClicked(step.tapsRemember ? *screen->rememberPwd() : *screen->autoLogin());
        EXPECT_EQ(screen->isRememberPwd(), step.rempwd);
        EXPECT_EQ(screen->isAutoLogin(), step.autologin);
        EXPECT_EQ(screen->rememberPwd()->checked, step.rempwd);
        EXPECT_EQ(screen->autoLogin()->checked, step.autologin);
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
        kit::ui::AlertPresenter::shared().reset();
        screen->getPwd();
        auto sheet = std::dynamic_pointer_cast<kit::ui::ActionSheet>(kit::ui::AlertPresenter::shared().topView());
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->buttonTitleAtIndex(0), kit::localized("login_get_pwd_mail"));
        EXPECT_EQ(sheet->buttonTitleAtIndex(1), kit::localized("login_get_pwd_mobile"));
        EXPECT_EQ(sheet->cancelButtonIndex(), 2);
        sheet->pressButtonAtIndex(c.index);
        kit::RunLoop::main().advance(1);
        auto top = loginNavigation->topViewController();
        EXPECT_EQ(bool(std::dynamic_pointer_cast<GetPwdMViewController>(top)), std::string(c.opens) == "mail");
        EXPECT_EQ(bool(std::dynamic_pointer_cast<GetPwdPViewController>(top)), std::string(c.opens) == "mobile");
        loginNavigation->popToRootViewControllerAnimated(false);
    }
}

TEST_F(LoginScreenTest, identityButtonsSignOnWithStoredItemsOrOpenTheWebSignIn)
{
    auto screen = show();
    screen->openIdLogin(LoginViewController::kQQButtonTag);
    kit::RunLoop::main().advance(1);
    auto web = std::dynamic_pointer_cast<OpenIdLoginViewController>(loginNavigation->topViewController());
    ASSERT_TRUE(web);
    EXPECT_EQ(web->loginType(), 1);
    loginNavigation->popToRootViewControllerAnimated(false);

    SignOnCredentials::storeOpenIdentity(2, "4242", "d2");
    fake.respond("POST", kSignOn, R"({"retcode":1,"token":"t","uid":4242,"rh":"R","ch":"C"})");
    screen->openIdLogin(LoginViewController::kSinaWeiboButtonTag);
    run();
    EXPECT_EQ(fake.lastRequest().body.rfind("uid=4242&md5pass=d2&", 0), 0u);
    EXPECT_EQ(device().loginType, 2);
    EXPECT_EQ(posted.size(), 1u);
}

TEST_F(LoginScreenTest, registrationGetsTheEntranceCode)
{
    auto screen = show(2);
    kit::services::UsageStatistics::reset();
    buttonTitled(*screen, "reg_title")->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
    kit::RunLoop::main().advance(1);
    auto choice = std::dynamic_pointer_cast<RegisterTypeViewController>(loginNavigation->topViewController());
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->come_from(), 2u);
    EXPECT_EQ(choice->loginType(), 0);
    EXPECT_EQ(events(), std::vector<std::string>({ "LoginRegister/LoginRegister" }));
}

TEST_F(LoginScreenTest, theFrameMakesTheSignInScreenByName)
{
    ScreenRegistry::resetShared();
    registerSignInScreens(ScreenRegistry::shared());
    ScreenRequest request("LoginViewController");
    request.comeFrom = 7;
    auto screen = std::dynamic_pointer_cast<LoginViewController>(ScreenRegistry::shared().makeScreen(request));
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->come_from(), 7u);
    EXPECT_EQ(screen->nibName(), "LoginViewController");
    ScreenRegistry::resetShared();
}

} // namespace
} // namespace zelmora::testing
