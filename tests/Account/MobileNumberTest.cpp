/*
 * Drives the screen that takes a mobile number during registration, against a fake server: asking
 * for a code, the countdown that follows, and the step on to the registration form. Tests open the
 * screen with a third-party identity already set, send a code with askForCode and then move the
 * main run loop's clock by hand. The server's reply has to be registered with fake before
 * askForCode runs, since that helper carries the request through to its answer.
 */
#include "RegisterTestSupport.h"

#include "Account/RegisterPNViewController.h"
#include "Account/RegisterViewController.h"
#include "Handoff/ScreenRegistry.h"
#include "Search/SearchScreens.h"

#include "kit/foundation/Localized.h"
#include "kit/media/Image.h"
#include "kit/testing/UiDriver.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/TextField.h"

namespace zelmora::testing {
namespace {

constexpr const char* kPhoneCode = "/reg/send_phone_code.php";

class MobileNumberTest : public RegisterScreenTest {
protected:
    MobileNumberTest() { registerSearchScreens(ScreenRegistry::shared()); }
    // The registry is shared by the whole process, so what the constructor registered is dropped
    // before another test runs.
    ~MobileNumberTest() override { ScreenRegistry::resetShared(); }

    static std::shared_ptr<kit::ui::Button> nextButton(RegisterPNViewController& screen)
    {
        return button(screen, kit::localized("Next"));
    }
    // The button beside the code field: "Get code", or the seconds left.
    static std::shared_ptr<kit::ui::Button> codeButton(RegisterPNViewController& screen)
    {
        // Found by its exact place, because the title changes from "Get code" to a number while
        // the countdown runs. If the layout moves or resizes the button, this answers null and the
        // callers fail.
        auto found = kit::testing::UiDriver(screen.view()).find([](const kit::ui::View& view) {
            return dynamic_cast<const kit::ui::Button*>(&view) && view.frame() == kit::ui::Rect(190, 104, 110, 38);
        });
        return std::dynamic_pointer_cast<kit::ui::Button>(found);
    }
    std::shared_ptr<RegisterPNViewController> open()
    {
        auto screen = RegisterPNViewController::create();
        screen->setLoginType(1);
        // mpass is sent later as the registration's password field, and openid under its own name.
        screen->setOpenIdMesDict(
            { { "openid", "OID" }, { "mpass", "MD5P1234" }, { "nickname", "Ann" }, { "sex", "f" } });
        return push(screen);
    }

    // Void because ASSERT_TRUE returns from the function it stands in; a failure here ends the
    // helper, not the test that called it.
    void askForCode(RegisterPNViewController& screen, const char* number)
    {
        letNoticeClose();
        kit::testing::UiDriver driver;
        ASSERT_TRUE(done(driver.replaceText(field(screen, 0), number)));
        ASSERT_TRUE(done(driver.tap(codeButton(screen))));
        run();
    }

    void tick(double seconds) { kit::RunLoop::main().advance(seconds); }
};

// The fields have no border of their own: each stands on a white box of the picture behind them.
TEST_F(MobileNumberTest, bothFieldsStandOnABoxOfThePictureBehindThem)
{
    auto screen = open();
    auto picture = kit::testing::UiDriver(screen->view()).findByImage("vertify_bg.png");
    ASSERT_TRUE(picture && picture->image());
    const auto& image = *picture->image();
    for (size_t index : { 0u, 1u }) {
        SCOPED_TRACE(index);
        const auto frame = field(*screen, index)->frame();
        // maxX and maxY lie just outside the frame, so one point is taken off to land inside it: x
        // 10 and width 100 give maxX 110 and a corner at 109.
        for (auto corner : { frame.origin, kit::ui::Point { frame.maxX() - 1, frame.maxY() - 1 } }) {
            // Points become pixels by the picture's scale, so at scale 2 point 50 is pixel 100.
            // Reading the picture at the field's own coordinates holds as long as both start from
            // the same origin.
            auto pixel = image.pixelAt(int(corner.x * image.scale()), int(corner.y * image.scale()));
            EXPECT_EQ(pixel, (std::array<std::uint8_t, 4> { 255, 255, 255, 255 }));
        }
    }
}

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
        // Registered for the refused numbers as well; their request count of 0 shows that the
        // length is checked before anything is sent.
        fake.respond("GET", kPhoneCode, R"({"retcode":1})");
        auto screen = open();
        EXPECT_TRUE(field(*screen, 0)->isFirstResponder());
        askForCode(*screen, c.number);
        if (!c.sent) {
            EXPECT_EQ(fake.requestCount(), 0u);
            EXPECT_EQ(notice(*screen), "Please enter a valid mobile number.");
        } else {
            ASSERT_EQ(fake.requestCount(), 1u);
            EXPECT_EQ(fake.lastRequest().method, "GET");
            EXPECT_EQ(fake.lastRequest().query, "phoneid=" + std::string(c.number) + "&clientid=11&channelid=7");
            EXPECT_TRUE(field(*screen, 1)->isFirstResponder());
        }
        navigation->popToRootViewControllerAnimated(false);
        settle();
    }
}

TEST_F(MobileNumberTest, aSentCodeHoldsForAThreeHundredSecondCountdown)
{
    fake.respond("GET", kPhoneCode, R"({"retcode":1})");
    auto screen = open();
    auto code = codeButton(*screen);
    auto next = nextButton(*screen);
    ASSERT_TRUE(code && next);
    EXPECT_FALSE(next->isEnabled());
    EXPECT_EQ(code->currentTitle(), "Get code");

    askForCode(*screen, "13800138000");
    EXPECT_EQ(notice(*screen), "The code is on its way.");
    EXPECT_FALSE(code->isEnabled());
    EXPECT_TRUE(next->isEnabled());
    tick(1);
    // Tick n shows 301 - n: the first shows 300, the 300th shows 1, and the 301st brings the title
    // back. Next is on during this time and goes off with the last tick, so an old code can't be
    // entered once the button offers a new one.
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

// Neither a refusal nor a failed connection starts the countdown, so the button stays on for
// another try.
TEST_F(MobileNumberTest, aRefusedCodeRequestShowsItsTextAndLetsTheVisitorTryAgain)
{
    fake.respond("GET", kPhoneCode, R"({"retcode":-3})");
    auto screen = open();
    askForCode(*screen, "13800138000");
    EXPECT_EQ(notice(*screen), "This number is registered already.");
    EXPECT_TRUE(codeButton(*screen)->isEnabled());
    EXPECT_FALSE(nextButton(*screen)->isEnabled());
    EXPECT_FALSE(kit::ui::Application::sharedApplication().isNetworkActivityIndicatorVisible());

    fake.clear();
    fake.respond("GET", kPhoneCode, kit::testing::FakeReply::failure(kit::UrlErrorCode::NotConnectedToInternet));
    askForCode(*screen, "13800138000");
    EXPECT_FALSE(notice(*screen).empty());
    EXPECT_TRUE(codeButton(*screen)->isEnabled());
}

TEST_F(MobileNumberTest, fiveCharactersOpenTheFormForTheNumberTheCodeWentTo)
{
    fake.respond("GET", kPhoneCode, R"({"retcode":1})");
    auto screen = open();
    askForCode(*screen, "13800138000");
    kit::testing::UiDriver driver;
    letNoticeClose();
    ASSERT_TRUE(done(driver.replaceText(field(*screen, 0), "13900000000"))); // Edited after the code was sent.
    // These have 4, 6 and 0 characters and are refused by length alone. Letters pass, as "a1b2c"
    // does below; whether the code is right is left to the server, which gets it with the
    // registration.
    for (const char* wrong : { "1234", "123456", "" }) {
        letNoticeClose();
        ASSERT_TRUE(done(driver.replaceText(field(*screen, 1), wrong)));
        ASSERT_TRUE(done(driver.tap(nextButton(*screen))));
        settle();
        EXPECT_EQ(notice(*screen), "Please enter the 5-character code.") << wrong;
        EXPECT_EQ(navigation->topViewController(), screen);
    }
    letNoticeClose();
    ASSERT_TRUE(done(driver.replaceText(field(*screen, 1), "a1b2c")));
    ASSERT_TRUE(done(driver.tap(nextButton(*screen))));
    settle();
    auto form = top<RegisterViewController>();
    ASSERT_TRUE(form);
    auto account = input(*form, "reg_account_placeholder");
    // The number is the one the code went to, not the 13900000000 typed afterwards, and the field
    // is locked so that number and code stay a pair.
    EXPECT_EQ(account->text(), "13800138000");
    EXPECT_FALSE(account->isEnabled());

    // The number, the code and the open identity go with the registration.
    fake.respond("POST", "/reg/register_basic.php", R"({"retcode":-1})");
    steps().chooseBirthday(*form, "1990-03-05");
    steps().chooseRow(*form, 2);
    steps().pick(*form, 0, "165 cm");
    steps().tapDone(*form);
    auto sent = fake.requestsTo("/reg/register_basic.php");
    ASSERT_EQ(sent.size(), 1u);
    const std::pair<const char*, const char*> fields[] = { { "rtype", "1" }, { "mobile", "13800138000" },
        { "mobile_vali", "a1b2c" }, { "regtype", "openid" }, { "openid", "OID" }, { "password", "MD5P1234" } };
    for (const auto& [name, value] : fields)
        EXPECT_EQ(formField(sent[0].body, name), value) << name;
    // formField gives no value for an absent field, so even an empty email field would fail here.
    EXPECT_FALSE(formField(sent[0].body, "email"));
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
    // Five of the 301 ticks have run, so the countdown was still going at the pop; a timer that
    // owned the screen would keep it alive here.
    EXPECT_TRUE(weak.expired());
    tick(400); // No tick reaches the released screen.
}

} // namespace
} // namespace zelmora::testing
