#include "RegisterTestSupport.h"

#include "Account/DisclaimerViewController.h"
#include "Account/RegisterPNViewController.h"
#include "Account/RegisterTypeViewController.h"
#include "Account/RegisterViewController.h"
#include "Common/CheckboxButton.h"
#include "Handoff/AppDelegateServices.h"
#include "tests/Parent/RecordingFrame.h"

#include "kit/foundation/FileManager.h"
#include "kit/services/UsageStatistics.h"
#include "kit/ui/ApplicationDelegate.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/TextView.h"

namespace zelmora::testing {
namespace {

using kit::ui::ControlEvent;

class RegisterTypeTest : public RegisterScreenTest {
protected:
    std::shared_ptr<RegisterTypeViewController> open(bool backEntry = false)
    {
        auto screen = RegisterTypeViewController::create();
        screen->setCome_from(10);
        screen->setNeedAddBackEntry(backEntry);
        screen->setLoginType(2);
        screen->setOpenIdMesDict({ { "openid", "OID" } });
        return push(screen);
    }

    void tap(const std::shared_ptr<kit::ui::Button>& button)
    {
        button->sendActionsForControlEvents(ControlEvent::TouchUpInside);
        settle();
    }
};

TEST_F(RegisterTypeTest, theFirstKindTappedBlocksTheOtherUntilTheScreenIsShownAgain)
{
    auto screen = open();
    EXPECT_EQ(screen->title(), "Register");
    EXPECT_TRUE(screen->agreeBtn()->checked);
    tap(screen->agreeBtn());
    EXPECT_FALSE(screen->agreeBtn()->checked);

    tap(screen->mailTypeBtn());
    auto alert = shownAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Notice");
    EXPECT_EQ(alert->message(), "Please accept the terms of use first.");
    alert->dismissWithClickedButtonIndex(0, false);
    settle();

    tap(screen->agreeBtn());
    tap(screen->phoneTypeBtn()); // The e-mail button was tapped first.
    EXPECT_EQ(navigation->topViewController(), screen);
    EXPECT_TRUE(events().empty());

    tap(screen->mailTypeBtn());
    auto form = top<RegisterViewController>();
    ASSERT_TRUE(form);
    EXPECT_FALSE(form->form().isMobileRegister);
    EXPECT_EQ(form->form().come_from, 10u);
    EXPECT_EQ(form->form().loginType, 2);
    EXPECT_EQ(form->form().openIdMesDict, kit::Value({ { "openid", "OID" } }));
    EXPECT_EQ(events(), std::vector<std::string>({ "RegisterMail/RegisterMail", "RegisterBegin/RegisterBegin" }));

    navigation->popViewControllerAnimated(false); // Shown again: both kinds may open.
    settle();
    tap(screen->phoneTypeBtn());
    auto mobile = top<RegisterPNViewController>();
    ASSERT_TRUE(mobile);
    EXPECT_EQ(mobile->come_from(), 10u);
    EXPECT_EQ(mobile->loginType(), 2);
    EXPECT_EQ(events().back(), "RegisterMobile/RegisterMobile");
}

TEST_F(RegisterTypeTest, aCancelButtonOnlyWhenOpenedWithABackEntry)
{
    auto frame = std::make_shared<RecordingFrame>();
    kit::ui::Application::sharedApplication().setDelegate(frame);
    EXPECT_FALSE(open(false)->navigationItem()->leftBarButtonItem());
    auto screen = open(true);
    auto cancel = screen->navigationItem()->leftBarButtonItem();
    ASSERT_TRUE(cancel);
    EXPECT_EQ(cancel->title(), "Cancel");
    cancel->performAction();
    EXPECT_EQ(frame->dismissals, std::vector<bool>({ false }));
    kit::ui::Application::sharedApplication().setDelegate(nullptr);
}

TEST_F(RegisterTypeTest, theTermsOpenFromTheAgreementRow)
{
    auto screen = open();
    tap(screen->readBtn());
    auto terms = top<DisclaimerViewController>();
    ASSERT_TRUE(terms);
    EXPECT_EQ(terms->title(), "Terms of use");
    EXPECT_EQ(terms->textView()->text().rfind("Terms of use\n\nZelmora is a service for adults", 0), 0u);
    EXPECT_FALSE(terms->textView()->isEditable());
    EXPECT_EQ(terms->textView()->frame(), terms->view()->bounds());
}

TEST_F(RegisterTypeTest, theTermsFileIsReadInEitherByteOrderAndOtherwiseShowsNothing)
{
    auto folder = platform.root;
    struct Case {
        const char* name;
        std::string bytes;
        const char* text;
    };
    const Case cases[] = {
        { "little-endian", std::string("\xFF\xFE" "A\0\xE9\0", 6), "A\xC3\xA9" },
        { "big-endian", std::string("\xFE\xFF\0A\xD8\x3D\xDE\x00", 8), "A\xF0\x9F\x98\x80" },
        { "odd length", std::string("\xFF\xFE" "A", 3), "" },
        { "lone surrogate", std::string("\xFF\xFE\x3D\xD8", 4), "" },
        { "empty", "", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto file = folder / "terms.txt";
        ASSERT_FALSE(kit::FileManager::writeFileAtomically(file, c.bytes).isError());
        EXPECT_EQ(DisclaimerViewController::disclaimerText(file), c.text);
    }
    EXPECT_EQ(DisclaimerViewController::disclaimerText(folder / "missing.txt"), "");
}

} // namespace
} // namespace zelmora::testing
