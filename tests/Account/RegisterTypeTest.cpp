/*
 * Drives the screen where a member picks mobile or e-mail registration, and the terms of use
 * reached from it. Each screen test opens the type screen on the fixture's navigation controller,
 * taps views found by their text, and then looks at the top screen, the alert or the counted
 * events. The open identity given to the screen in `open` is what the form behind it is later
 * checked for. Two tests measure the laid-out frames, and the last one checks the reading of the
 * terms file without any screen.
 */
#include "RegisterTestSupport.h"

#include "Account/DisclaimerViewController.h"
#include "Account/RegisterPNViewController.h"
#include "Account/RegisterTypeViewController.h"
#include "Account/RegisterViewController.h"
#include "Common/CheckboxButton.h"
#include "Handoff/AppDelegateServices.h"
#include "tests/Parent/RecordingFrame.h"

#include "kit/foundation/FileManager.h"
#include "kit/media/TextMeasurer.h"
#include "kit/services/UsageStatistics.h"
#include "kit/testing/UiDriver.h"
#include "kit/ui/ApplicationDelegate.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/TextView.h"

namespace zelmora::testing {
namespace {

using kit::ui::ControlEvent;

class RegisterTypeTest : public RegisterScreenTest {
protected:
    // Configures the screen before pushing it, so the values are there when it is first shown. The
    // nickname "Ann" and login type 2 let a later test see that the identity reaches the form.
    std::shared_ptr<RegisterTypeViewController> open(bool backEntry = false)
    {
        auto screen = RegisterTypeViewController::create();
        screen->setNeedAddBackEntry(backEntry);
        screen->setLoginType(2);
        screen->setOpenIdMesDict({ { "openid", "OID" }, { "nickname", "Ann" }, { "mpass", "MD5P1234" } });
        return push(screen);
    }

    // Taps the screen's view that shows `text`.
    void tap(RegisterTypeViewController& screen, const char* text)
    {
        // A failed ASSERT leaves only this helper, not the calling test, which goes on with the
        // screen unchanged.
        ASSERT_TRUE(done(kit::testing::UiDriver().tap(kit::testing::UiDriver(screen.view()).findByText(text))));
        settle();
    }

    static std::shared_ptr<CheckboxButton> agreement(RegisterTypeViewController& screen)
    {
        return kit::testing::UiDriver(screen.view()).findByType<CheckboxButton>();
    }
};

// Each kind's title stands clear of its icon, however long it is.
TEST_F(RegisterTypeTest, theKindButtonsTitlesStandClearOfTheirIcons)
{
    auto screen = open();
    for (const char* title : { "By mobile number", "By e-mail" }) {
        SCOPED_TRACE(title);
        auto button = std::dynamic_pointer_cast<kit::ui::Button>(
            kit::testing::UiDriver(screen->view()).findByText(title));
        ASSERT_TRUE(button);
        // Frames are only meaningful after layout, so this comes before any is read.
        button->layoutIfNeeded();
        auto label = button->titleLabel();
        // The icon is recognized by its width of 25 alone; giving the icon another width means
        // changing this search too.
        auto icon = kit::testing::UiDriver(button).find([](const kit::ui::View& view) {
            return dynamic_cast<const kit::ui::ImageView*>(&view) && view.frame().width() == 25;
        });
        ASSERT_TRUE(icon);
        // At least 6 points must separate the two: an icon ending at 40 needs a title starting at
        // 46 or later. The next check keeps a long title from running past the button's right
        // edge.
        EXPECT_GE(label->frame().minX(), icon->frame().maxX() + 6);
        EXPECT_LE(label->frame().maxX(), button->bounds().width());
    }
}

TEST_F(RegisterTypeTest, theFirstKindTappedBlocksTheOtherUntilTheScreenIsShownAgain)
{
    auto screen = open();
    EXPECT_EQ(screen->title(), "Register");
    auto agree = agreement(*screen);
    ASSERT_TRUE(agree);
    EXPECT_TRUE(agree->checked);
    // The box starts out checked, so one tap withdraws the agreement and sets up the refusal
    // below.
    ASSERT_TRUE(done(kit::testing::UiDriver().tap(agree)));
    EXPECT_FALSE(agree->checked);

    // This tap is refused for want of the agreement, yet it still makes e-mail the first kind
    // tapped.
    tap(*screen, "By e-mail");
    auto alert = shownAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Notice");
    EXPECT_EQ(alert->message(), "Please accept the terms of use first.");
    ASSERT_TRUE(done(kit::testing::UiDriver().pressAlertButton(0)));
    settle();

    ASSERT_TRUE(done(kit::testing::UiDriver().tap(agree)));
    tap(*screen, "By mobile number"); // The e-mail button was tapped first.
    // The blocked tap neither opens a screen nor counts an event, and the list is still empty
    // because the refused e-mail tap counted none either.
    EXPECT_EQ(navigation->topViewController(), screen);
    EXPECT_TRUE(events().empty());

    tap(*screen, "By e-mail");
    auto form = top<RegisterViewController>();
    ASSERT_TRUE(form);
    // The open identity came along: its title, its nickname, no password to type.
    EXPECT_EQ(form->title(), "Complete your profile");
    EXPECT_EQ(input(*form, "reg_nickname_placeholder")->text(), "Ann");
    // `input` returns null when no shown field has that placeholder, so this checks that the
    // password field is not there.
    EXPECT_FALSE(input(*form, "reg_password_placeholder"));
    EXPECT_TRUE(input(*form, "reg_account_placeholder")->isEnabled()); // An e-mail registration.
    // The list covers the whole test so far, which also shows that the tap that went through was
    // counted once.
    EXPECT_EQ(events(), std::vector<std::string>({ "RegisterMail/RegisterMail", "RegisterBegin/RegisterBegin" }));

    navigation->popViewControllerAnimated(false); // Shown again: both kinds may open.
    settle();
    tap(*screen, "By mobile number");
    ASSERT_TRUE(top<RegisterPNViewController>());
    EXPECT_EQ(events().back(), "RegisterMobile/RegisterMobile");
}

TEST_F(RegisterTypeTest, aCancelButtonOnlyWhenOpenedWithABackEntry)
{
    auto frame = std::make_shared<RecordingFrame>();
    // The recording frame stands in as the application's delegate, so the dismissal asked for by
    // Cancel lands in its list.
    kit::ui::Application::sharedApplication().setDelegate(frame);
    // The second screen is pushed on top of this one, so the Cancel button follows from the flag
    // and not from being first in the navigation.
    EXPECT_FALSE(open(false)->navigationItem()->leftBarButtonItem());
    auto screen = open(true);
    auto cancel = screen->navigationItem()->leftBarButtonItem();
    ASSERT_TRUE(cancel);
    EXPECT_EQ(cancel->title(), "Cancel");
    cancel->performAction();
    // Comparing the whole list checks that there was exactly one dismissal as well as the flag it
    // carried.
    EXPECT_EQ(frame->dismissals, std::vector<bool>({ false }));
    kit::ui::Application::sharedApplication().setDelegate(nullptr);
}

TEST_F(RegisterTypeTest, theTermsOpenFromTheAgreementRow)
{
    auto screen = open();
    tap(*screen, "the terms of use");
    auto terms = top<DisclaimerViewController>();
    ASSERT_TRUE(terms);
    EXPECT_EQ(terms->title(), "Terms of use");
    auto text = kit::testing::UiDriver(terms->view()).findByType<kit::ui::TextView>();
    ASSERT_TRUE(text);
    // Only the beginning is compared, so the rest of the terms can change without touching this
    // test.
    EXPECT_EQ(text->text().rfind("Terms of use\n\nZelmora is a service for adults", 0), 0u);
    EXPECT_FALSE(text->isEditable());
    EXPECT_EQ(text->frame(), terms->view()->bounds());
}

// The agreement row reads as one line: the link to the terms follows the box's caption after a
// space, its words on the caption's line.
TEST_F(RegisterTypeTest, theTermsLinkFollowsTheBoxsCaptionOnItsLine)
{
    auto screen = open();
    screen->view()->layoutIfNeeded();
    auto agree = agreement(*screen);
    ASSERT_TRUE(agree);
    auto link = std::dynamic_pointer_cast<kit::ui::Button>(
        kit::testing::UiDriver(screen->view()).findByText("the terms of use"));
    ASSERT_TRUE(link);
    link->layoutIfNeeded();
    // Must be the font the row is drawn with, as the expected positions are measured with it.
    const auto font = kit::ui::Font::systemFont(10);
    // The caption starts 6 points after the box's image. With the box at 20, an image 15 wide and
    // a caption 30 wide, it ends at 20 + 15 + 6 + 30 = 71.
    const double captionEnd = agree->frame().minX() + agree->imageSize.width + 6
        + kit::ui::TextMeasurer::widthOfText("I accept", font);
    // The label's frame is relative to the link, so it is converted to the screen view's
    // coordinates before it is compared with the box's frame.
    const auto words = link->convertRectToView(link->titleLabel()->frame(), screen->view().get());
    // The gap should be one space wide; the tolerance of 1 point leaves room for rounding in
    // layout.
    EXPECT_NEAR(words.minX() - captionEnd, kit::ui::TextMeasurer::widthOfText(" ", font), 1);
    EXPECT_DOUBLE_EQ(words.minY(), agree->frame().minY() + 2) << "the caption's top";
}

TEST_F(RegisterTypeTest, theTermsFileIsReadInEitherByteOrderAndOtherwiseShowsNothing)
{
    auto folder = platform.root;
    struct Case {
        const char* name;
        // A std::string with an explicit length, because the contents include zero bytes that
        // would end a C string early.
        std::string bytes;
        const char* text;
    };
    // The mark at the start decides the byte order. In the first case the unit E9 00 comes out as
    // the UTF-8 bytes C3 A9; in the second, the pair D8 3D, DE 00 becomes one four-byte character.
    // Half a unit or half a pair makes the whole text empty. The literals are split after \xFE
    // because a following "A" would be read as another hex digit.
    const Case cases[] = {
        { "little-endian", std::string("\xFF\xFE" "A\0\xE9\0", 6), "A\xC3\xA9" },
        { "big-endian", std::string("\xFE\xFF\0A\xD8\x3D\xDE\x00", 8), "A\xF0\x9F\x98\x80" },
        { "odd length", std::string("\xFF\xFE" "A", 3), "" },
        { "lone surrogate", std::string("\xFF\xFE\x3D\xD8", 4), "" },
        { "empty", "", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the same file, so the write is asserted: after a failed one the
        // check would read the previous case's bytes.
        auto file = folder / "terms.txt";
        ASSERT_FALSE(kit::FileManager::writeFileAtomically(file, c.bytes).isError());
        EXPECT_EQ(DisclaimerViewController::disclaimerText(file), c.text);
    }
    // A file that does not exist gives the same empty text as one that cannot be decoded.
    EXPECT_EQ(DisclaimerViewController::disclaimerText(folder / "missing.txt"), "");
}

} // namespace
} // namespace zelmora::testing
