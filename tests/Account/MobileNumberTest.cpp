#include "RegisterTestSupport.h"

#include "Account/RegisterPNViewController.h"
#include "Account/RegisterViewController.h"

#include "kit/foundation/Localized.h"
#include "kit/testing/UiDriver.h"
#include "kit/ui/Button.h"
#include "kit/ui/TextField.h"

namespace zelmora::testing {
namespace {

using kit::ui::ControlEvent;

constexpr const char* kPhoneCode = "/reg/send_phone_code.php";

class MobileNumberTest : public RegisterScreenTest {
protected:
    static std::shared_ptr<kit::ui::Button> nextButton(RegisterPNViewController& screen)
    {
        return std::dynamic_pointer_cast<kit::ui::Button>(
            kit::testing::UiDriver(screen.view()).findByText(kit::localized("Next")));
    }
    std::shared_ptr<RegisterPNViewController> open()
    {
        auto screen = RegisterPNViewController::create();
        screen->setCome_from(10);
        screen->setLoginType(1);
        screen->setOpenIdMesDict({ { "openid", "OID" } });
        return push(screen);
    }

    void askForCode(RegisterPNViewController& screen, const char* number)
    {
        screen.userField()->setText(number);
        screen.codeButton()->sendActionsForControlEvents(ControlEvent::TouchUpInside);
        run();
    }

    void tick(double seconds) { kit::RunLoop::main().advance(seconds); }
};

TEST_F(MobileNumberTest, onlyElevenCharactersAskForACode)
{
    struct Case {
        const char* number;
        bool sent;
    };
    const Case cases[] = {
        { "1380013800", false },
        { "138001380001", false },
        { "", false },
        { "13800138000", true },
        { "1380013800x", true }, // Any 11 characters: the number pad offers only digits.
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        fake.clear();
        fake.respond("GET", kPhoneCode, R"({"retcode":1})");
        auto screen = open();
        EXPECT_TRUE(screen->userField()->isFirstResponder());
        askForCode(*screen, c.number);
        if (!c.sent) {
            EXPECT_EQ(fake.requestCount(), 0u);
            EXPECT_EQ(notice(*screen), "Please enter a valid mobile number.");
        } else {
            ASSERT_EQ(fake.requestCount(), 1u);
            EXPECT_EQ(fake.lastRequest().method, "GET");
            EXPECT_EQ(fake.lastRequest().query, "phoneid=" + std::string(c.number) + "&clientid=11&channelid=7");
            EXPECT_TRUE(screen->passField()->isFirstResponder());
            EXPECT_EQ(screen->phoneNumber(), c.number);
        }
        navigation->popToRootViewControllerAnimated(false);
        settle();
    }
}

TEST_F(MobileNumberTest, aSentCodeHoldsForAThreeHundredSecondCountdown)
{
    fake.respond("GET", kPhoneCode, R"({"retcode":1})");
    auto screen = open();
    const auto& code = screen->codeButton();
    const auto& next = nextButton(*screen);
    EXPECT_FALSE(next->isEnabled());
    EXPECT_EQ(code->currentTitle(), "Get code");

    askForCode(*screen, "13800138000");
    EXPECT_EQ(notice(*screen), "The code is on its way.");
    EXPECT_FALSE(code->isEnabled());
    EXPECT_TRUE(next->isEnabled());
    tick(1);
    EXPECT_EQ(code->currentTitle(), "300");
    tick(299);
    EXPECT_EQ(code->currentTitle(), "1");
    EXPECT_FALSE(code->isEnabled());
    EXPECT_TRUE(next->isEnabled());
    tick(1);
    EXPECT_EQ(code->currentTitle(), "Get code");
    EXPECT_TRUE(code->isEnabled());
    EXPECT_FALSE(next->isEnabled());
    tick(10);
    EXPECT_EQ(code->currentTitle(), "Get code"); // The timer stopped.

    askForCode(*screen, "13800138000"); // A second code, a second countdown.
    EXPECT_EQ(fake.requestCount(), 2u);
    EXPECT_TRUE(next->isEnabled());
    tick(1);
    EXPECT_EQ(code->currentTitle(), "300");
    tick(300);
    EXPECT_EQ(code->currentTitle(), "Get code");
    EXPECT_FALSE(next->isEnabled());
}

TEST_F(MobileNumberTest, aRefusedCodeRequestShowsItsTextAndLetsTheVisitorTryAgain)
{
    fake.respond("GET", kPhoneCode, R"({"retcode":-3})");
    auto screen = open();
    askForCode(*screen, "13800138000");
    EXPECT_EQ(notice(*screen), "This number is registered already.");
    EXPECT_TRUE(screen->codeButton()->isEnabled());
    EXPECT_FALSE(nextButton(*screen)->isEnabled());
    EXPECT_FALSE(kit::ui::Application::sharedApplication().isNetworkActivityIndicatorVisible());

    fake.clear();
    fake.respond("GET", kPhoneCode, kit::testing::FakeReply::failure(kit::UrlErrorCode::NotConnectedToInternet));
    askForCode(*screen, "13800138000");
    EXPECT_FALSE(notice(*screen).empty());
    EXPECT_TRUE(screen->codeButton()->isEnabled());
}

TEST_F(MobileNumberTest, fiveCharactersOpenTheFormForTheNumberTheCodeWentTo)
{
    fake.respond("GET", kPhoneCode, R"({"retcode":1})");
    auto screen = open();
    askForCode(*screen, "13800138000");
    screen->userField()->setText("13900000000"); // Edited after the code was sent.
    for (const char* wrong : { "1234", "123456", "" }) {
        screen->passField()->setText(wrong);
        nextButton(*screen)->sendActionsForControlEvents(ControlEvent::TouchUpInside);
        settle();
        EXPECT_EQ(notice(*screen), "Please enter the 5-character code.") << wrong;
        EXPECT_EQ(navigation->topViewController(), screen);
    }
    screen->passField()->setText("a1b2c");
    nextButton(*screen)->sendActionsForControlEvents(ControlEvent::TouchUpInside);
    settle();
    auto form = top<RegisterViewController>();
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->form().isMobileRegister);
    EXPECT_EQ(form->form().phoneNumber, "13800138000");
    EXPECT_EQ(form->form().activateCode, "a1b2c");
    EXPECT_EQ(form->form().come_from, 10u);
    EXPECT_EQ(form->form().loginType, 1);
    EXPECT_EQ(form->form().openIdMesDict, kit::Value({ { "openid", "OID" } }));
    EXPECT_EQ(form->accountText()->text(), "13800138000");
    EXPECT_FALSE(form->accountText()->isEnabled());
}

TEST_F(MobileNumberTest, leavingTheScreenEndsItsCountdown)
{
    fake.respond("GET", kPhoneCode, R"({"retcode":1})");
    std::weak_ptr<RegisterPNViewController> weak;
    {
        auto screen = open();
        weak = screen;
        askForCode(*screen, "13800138000");
        tick(5);
        navigation->popToRootViewControllerAnimated(false);
    }
    settle();
    EXPECT_TRUE(weak.expired());
    tick(400); // No tick reaches the released screen.
}

} // namespace
} // namespace zelmora::testing
