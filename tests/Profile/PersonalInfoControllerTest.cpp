/*
 * Checks the info page of the member's own profile: how the self-introduction folds, what the
 * field rows say, and which screens its buttons open. Layout and field texts are partly tested
 * through static functions, the rest on a page inside a real navigation stack. openInfoPage() has
 * to run before pushed(), since it creates that stack, and a test that needs other member data
 * sets it before opening the page. After each action pushed() hands over the new screen and
 * restores the stack for the next one.
 */
#include "Profile/PersonalInfoController.h"
#include "Profile/AuthenticateViewController.h"
#include "Profile/HonorView.h"
#include "Profile/NoteManagerViewController.h"
#include "Profile/PersonalViewController.h"
#include "Profile/ProfileManagerBasicInfoViewController.h"
#include "Profile/ProfileManagerDetailViewController.h"
#include "Profile/StatusManagerViewController.h"
#include "Profile/UserInfoNoteExpandView.h"
#include "tests/Profile/ProfilePageTestSupport.h"

#include "kit/media/Image.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/TableView.h"

namespace zelmora::testing {

class PersonalInfoControllerTest : public ProfilePageTest {
protected:
    PersonalInfoControllerTest()
    {
        me->hasAvatar = true;
        me->infoDic = { { "231", "hello" } };
        // Keeps each request for the charm screen, so a test can see what was asked for; the
        // screen itself is an empty controller.
        ScreenRegistry::shared().registerScreen("CharmViewController", [this](const ScreenRequest& request) {
            opened.push_back(request);
            return kit::ui::ViewController::create();
        });
    }

    // The me page as its tab's root, showing the info page.
    PersonalInfoController& openInfoPage()
    {
        // The page goes into the window and run() shows it before the style switches to the info
        // table. Tests that call pushed() need this navigation, as it is the one the info page
        // pushes on.
        page = PersonalViewController::create();
        tabNavigation = kit::ui::NavigationController::create(page);
        frame->m_window->setRootViewController(tabNavigation);
        run();
        page->setTableStyle(PersonalViewController::kInfo);
        return shownPage<PersonalInfoController>(*page);
    }

    // What the info page pushed on the me page's navigation, taken off again.
    std::shared_ptr<kit::ui::ViewController> pushed()
    {
        // A push shows up only after run(). With just the root on the stack nothing was opened,
        // and the result is null. Otherwise the copied stack keeps the screen alive while it is
        // popped; without the pop, the page would ignore the next button, as it opens nothing
        // while another screen is on top.
        run();
        auto stack = tabNavigation->viewControllers();
        if (stack.size() < 2)
            return nullptr;
        tabNavigation->popToRootViewControllerAnimated(false);
        run();
        return stack.back();
    }

    std::shared_ptr<PersonalViewController> page;
    std::shared_ptr<kit::ui::NavigationController> tabNavigation;
    std::vector<ScreenRequest> opened;
};

// Up to a measured 54 points the row adds 10, so 54 gives exactly 64 and needs no fold. At 55 the
// note has more to show: its full height becomes 80, while the folded row stays at 64.
TEST_F(PersonalInfoControllerTest, aLongSelfIntroductionFoldsToSixtyFourPoints)
{
    struct Case {
        double measured;
        double noteHeight;
        bool hasMore;
    };
    const Case cases[] = { { 0, 10, false }, { 54, 64, false }, { 55, 80, true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.measured);
        auto layout = PersonalInfoController::noteLayoutFor(c.measured);
        EXPECT_DOUBLE_EQ(layout.noteHeight, c.noteHeight);
        EXPECT_EQ(layout.hasMoreNote, c.hasMore);
    }

    // Only shortNote gets the long text while code 231 still holds "hello", so the fold must
    // follow shortNote.
    me->shortNote = std::string(600, 'x');
    auto& info = openInfoPage();
    auto& table = *page->tableView();
    EXPECT_DOUBLE_EQ(info.heightForRowAtIndexPath(table, { 1, 0 }), 64);
    EXPECT_DOUBLE_EQ(info.heightForFooterInSection(table, 1), 29);
    // The same footer object is checked after each click, so clickNoteMore has to change the image
    // of the footer already handed out.
    auto footer = std::dynamic_pointer_cast<UserInfoNoteExpandView>(info.viewForFooterInSection(table, 1));
    ASSERT_TRUE(footer);
    EXPECT_EQ(footer->showImageView()->image()->name(), "note_open");
    info.clickNoteMore();
    EXPECT_GT(info.heightForRowAtIndexPath(table, { 1, 0 }), 64);
    EXPECT_EQ(footer->showImageView()->image()->name(), "note_close");
    info.clickNoteMore();
    EXPECT_DOUBLE_EQ(info.heightForRowAtIndexPath(table, { 1, 0 }), 64);
    EXPECT_EQ(footer->showImageView()->image()->name(), "note_open");
}

TEST_F(PersonalInfoControllerTest, aSelfIntroductionFoldsByTheLinesItsWordsFill)
{
    // Three lines when cut between letters, four between words, as the row draws it.
    me->shortNote = "I love photography, mountaineering, conversations, architecture, philosophy, literature and "
                    "extraordinary adventures abroad.";
    auto& info = openInfoPage();
    // The 29 point footer appears only for a folded note. A measurement that broke lines between
    // letters would come out a line short and leave it off.
    EXPECT_DOUBLE_EQ(info.heightForFooterInSection(*page->tableView(), 1), 29);
}

// Marriage is followed by a comma and the text of 106, except when 105 is "1", where it stands
// alone. A man's looks have their own wording, a woman's come from the shared descriptions.
TEST_F(PersonalInfoControllerTest, fieldRowsShowTheValuesDescriptions)
{
    auto& share = ShareData::sharedInstance();
    struct Case {
        const char* name;
        const char* sex;
        uint32_t uid;
        kit::Value infoDic;
        std::string code;
        std::string expected;
    };
    // The entry under 3 merely keeps a profile from being empty. A filled profile that lacks 124
    // reads as unfilled, whereas the empty one in the last case gives empty text.
    const Case cases[] = {
        { "marriage joined with the next field", "m", 1, { { "105", "2" }, { "106", "1" } }, "105",
            share.getDesForProperty("105", { { "105", "2" } }) + ","
                + share.getDesForProperty("106", { { "106", "1" } }) },
        { "single marriage alone", "m", 1, { { "105", "1" }, { "106", "1" } }, "105",
            share.getDesForProperty("105", { { "105", "1" } }) },
        { "the member number", "m", 12345, { { "3", "x" } }, "1", "1012345" },
        { "a man's looks", "m", 1, { { "124", "1" } }, "124", "Handsome" },
        { "a man's looks unfilled", "m", 1, { { "3", "x" } }, "124", text("unfilled") },
        { "a woman's looks", "f", 1, { { "124", "1" } }, "124", share.getDesForProperty("124", { { "124", "1" } }) },
        { "no profile", "m", 1, kit::Value::object(), "105", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UserInfo member;
        member.sex = c.sex;
        member.uid = c.uid;
        member.infoDic = c.infoDic;
        EXPECT_EQ(PersonalInfoController::fieldText(c.code, member), c.expected);
    }
}

// The section number picks the editor: 1 is the note, 2 the basic group, 3 an ordinary group and 7
// the status. Titles count from the note, so section 3 carries the text of user_info_section_2.
TEST_F(PersonalInfoControllerTest, eachEditButtonOpensItsGroupsEditor)
{
    auto& info = openInfoPage();
    // The honour row, the self-introduction and six groups of fields.
    EXPECT_EQ(info.numberOfSectionsInTableView(*page->tableView()), 8);

    info.sectionEditAction(1);
    EXPECT_FALSE(tabNavigation->isNavigationBarHidden());
    auto note = std::dynamic_pointer_cast<NoteManagerViewController>(pushed());
    ASSERT_TRUE(note);
    EXPECT_EQ(note->title(), text("user_info_section_0"));

    info.sectionEditAction(2); // The basic group edits its own list of codes.
    auto basic = std::dynamic_pointer_cast<ProfileManagerBasicInfoViewController>(pushed());
    ASSERT_TRUE(basic);
    EXPECT_EQ(basic->profilesArray(), (std::vector<std::string> { "100", "114", "111", "124", "113" }));

    info.sectionEditAction(3);
    auto detail = std::dynamic_pointer_cast<ProfileManagerDetailViewController>(pushed());
    ASSERT_TRUE(detail);
    // Makes sure that an ordinary group does not get the special editor of section 2.
    EXPECT_FALSE(std::dynamic_pointer_cast<ProfileManagerBasicInfoViewController>(detail));
    EXPECT_EQ(detail->title(), text("user_info_section_2"));
    EXPECT_EQ(detail->profilesArray(), (std::vector<std::string> { "121", "122", "123", "120", "185" }));
    // The editor is already off the stack, but the shared pointer keeps it alive and its save
    // button still works.
    detail->navigationItem()->rightBarButtonItem()->performAction();
    run();
    EXPECT_EQ(fake.requestsTo("/uic/infoupdate.php").size(), 1u); // Saved as fields, not as match conditions.
    EXPECT_TRUE(fake.requestsTo("/reg/register_match.php").empty());

    info.sectionEditAction(7);
    auto status = std::dynamic_pointer_cast<StatusManagerViewController>(pushed());
    ASSERT_TRUE(status);
    // It edits the status field: its first choice is the first status.
    EXPECT_TRUE(
        kit::testing::UiDriver(status->view()).findByText(share().quickGetUserinfoDesFor(kit::Value("1"), "206", "")));
}

// Codes 0 to 2 open the upload screen, each with its own title and subtitle. 1001 opens nothing
// and shows a tip whose text key ends in that number.
TEST_F(PersonalInfoControllerTest, honourBadgesOpenTheUploadOrTellTheState)
{
    auto& info = openInfoPage();
    auto honor = HonorView::initWithFrame({ 0, 0, 320, 91 }, kit::Value::object(), true);
    struct Case {
        int goCer;
        const char* title;
        const char* subtitle; // Tells the kind of proof asked for.
    };
    const Case cases[] = {
        { 0, "personal_auth_education_title", "more_authEdu_subTitle" },
        { 1, "personal_auth_money_title", "more_authProperty_subTitle" },
        { 2, "personal_auth_indentifier_title", "more_authIdentifty_subTitle2" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.goCer);
        info.honorView(*honor, c.goCer);
        auto upload = std::dynamic_pointer_cast<AuthenticateViewController>(pushed());
        ASSERT_TRUE(upload);
        EXPECT_EQ(upload->title(), text(c.title));
        auto texts = explanationIn(kit::testing::UiDriver(upload->view()));
        // The subtitle is the second text of the explanation, so there must be at least two before
        // it is read.
        ASSERT_GE(texts.size(), 2u);
        EXPECT_EQ(texts[1], text(c.subtitle));
    }

    info.honorView(*honor, 1001);
    EXPECT_FALSE(pushed());
    EXPECT_EQ(shownTip(page.get()), text("personal_auth_1001"));

    // With a second screen on the stack both actions must do nothing: the stack stays at two and
    // no charm screen is requested.
    tabNavigation->pushViewController(kit::ui::ViewController::create(), false);
    run();
    info.honorView(*honor, 0); // Another screen is on the stack.
    info.clickCharmBtn();
    EXPECT_EQ(tabNavigation->viewControllers().size(), 2u);
    EXPECT_TRUE(opened.empty());
}

TEST_F(PersonalInfoControllerTest, theCharmValueOpensTheRankingOfTheMembersSex)
{
    auto& info = openInfoPage();
    info.clickCharmBtn();
    // Stops the test if nothing was requested, since the lines below read the first entry.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].screen, "CharmViewController");
    EXPECT_EQ(opened[0].sortType, 1);
    // The ranking is opened for the very member object the page shows, together with the sort type
    // 1.
    EXPECT_EQ(opened[0].member, me);
}

} // namespace zelmora::testing
