/*
 * Works the registration form as a member would, with simulated taps, typing and wheel turns, then
 * compares what the form shows and what it posts. A test pushes the form with open(), changes it
 * through steps() and fill(), and reads rows back through detail(). Server answers have to be
 * queued on the fake before Done is tapped, because settling the run loop is what lets the request
 * go out and be answered. The posted body is then read from the fake field by field. Photo picks
 * don't open a picker: they land in a list, and the test plays the picker by calling the stored
 * callback.
 */
#include "RegisterTestSupport.h"

#include "Account/RegisterViewController.h"
#include "Common/TextViewCell.h"
#include "Handoff/PhotoPicker.h"
#include "Handoff/ScreenRegistry.h"
#include "Search/SearchScreens.h"

#include "kit/foundation/DateFormatter.h"
#include "kit/media/Image.h"
#include "kit/services/UsageStatistics.h"
#include "kit/testing/UiDriver.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/DatePicker.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/PickerView.h"
#include "kit/ui/ProgressView.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextView.h"

namespace zelmora::testing {
namespace {

// Keys both the queued answers and the lookup of recorded requests, so the two cannot drift apart.
constexpr const char* kRegisterForm = "/reg/register_basic.php";

// Adds two process-wide hooks to the base fixture, the search screens and a recording photo
// picker, and takes both away again so that a later test doesn't inherit them.
class RegisterFormScreenTest : public RegisterScreenTest {
protected:
    RegisterFormScreenTest()
    {
        // The wheels behind the profile rows come from the search feature's screens, so these must
        // be registered before a test chooses a row.
        registerSearchScreens(ScreenRegistry::shared());
        // The factory keeps a pointer to this fixture and stores the settings instead of showing a
        // picker. It must not outlive the fixture, hence the empty factory set in the destructor,
        // whose body runs while picks still exists.
        PhotoPicker::setFactory([this](PhotoPicker::Settings settings) { picks.push_back(std::move(settings)); });
    }
    ~RegisterFormScreenTest() override
    {
        PhotoPicker::setFactory({});
        ScreenRegistry::resetShared();
    }

    // Login type and identity record go in before the push, so the screen has both when it is
    // shown. The defaults, type 0 and an empty record, give the plain form with its password
    // field.
    std::shared_ptr<RegisterViewController> open(int32_t loginType = 0, kit::Value record = kit::Value::object())
    {
        auto screen = RegisterViewController::create();
        screen->setLoginType(loginType);
        screen->setOpenIdMesDict(std::move(record));
        return push(screen);
    }

    static std::shared_ptr<kit::ui::TextField> account(RegisterViewController& screen)
    {
        return input(screen, "reg_account_placeholder");
    }
    // Null when an open identity hides the field. fill() and the identity test depend on that.
    static std::shared_ptr<kit::ui::TextField> password(RegisterViewController& screen)
    {
        return input(screen, "reg_password_placeholder");
    }
    static std::shared_ptr<kit::ui::TextField> nickname(RegisterViewController& screen)
    {
        return input(screen, "reg_nickname_placeholder");
    }
    static std::shared_ptr<kit::ui::ScrollView> content(RegisterViewController& screen)
    {
        return kit::testing::UiDriver(screen.view()).findByType<kit::ui::ScrollView>();
    }
    // The photo button at the top left of the form.
    static std::shared_ptr<kit::ui::Button> avatarButton(RegisterViewController& screen)
    {
        auto button = kit::testing::UiDriver(screen.view()).findByType<kit::ui::Button>();
        // Guards the lookup by type: if another button came first, its frame would differ. A
        // missing button is compared as an empty rectangle, so it is reported as a failure here
        // rather than dereferenced.
        EXPECT_EQ(button ? button->frame() : kit::ui::Rect(), kit::ui::Rect(10, 10, 80, 80));
        return button;
    }
    // The upload bar under the photo; none while it is hidden.
    static std::shared_ptr<kit::ui::ProgressView> uploadBar(RegisterViewController& screen)
    {
        return kit::testing::UiDriver(screen.view()).findByType<kit::ui::ProgressView>();
    }

    static std::string detail(RegisterViewController& screen, int row)
    {
        auto table = RegisterFormSteps::profileTable(screen);
        // A table keeps cells for the rows in view, so the row is brought into view first, without
        // animation, and the cell can be asked for at once. If there still is none, the text "no
        // cell" makes the failed comparison readable.
        table->scrollToRowAtIndexPath({ 0, row }, kit::ui::TableViewScrollPosition::None, false);
        auto cell = table->cellForRowAtIndexPath({ 0, row });
        return cell ? cell->detailTextLabel()->text() : "no cell";
    }

    // Types into the fields shown, scrolled back to the top as a finger would.
    void fill(RegisterViewController& screen, const char* accountText, const char* passwordText,
        const char* nicknameText)
    {
        kit::testing::UiDriver driver;
        auto scroll = content(screen);
        if (scroll->contentOffset().y != 0) {
            // ASSERT_TRUE needs a function returning void and on failure leaves just this helper;
            // the calling test goes on.
            ASSERT_TRUE(done(driver.drag(scroll, { scroll->contentOffset(), { 0, 0 } })));
            settle();
        }
        ASSERT_TRUE(done(driver.replaceText(account(screen), accountText)));
        // With an open identity there is no password field, and passwordText is ignored.
        if (auto shown = password(screen)) {
            ASSERT_TRUE(done(driver.replaceText(shown, passwordText)));
        }
        ASSERT_TRUE(done(driver.replaceText(nickname(screen), nicknameText)));
    }

    static std::shared_ptr<TextViewCell> noteCell(RegisterViewController& screen)
    {
        auto table = RegisterFormSteps::profileTable(screen);
        table->scrollToRowAtIndexPath({ 0, 7 }, kit::ui::TableViewScrollPosition::None, false);
        // Null if row 7 has no cell or one of another class, so callers assert on the result
        // before they use its text view.
        return std::dynamic_pointer_cast<TextViewCell>(table->cellForRowAtIndexPath({ 0, 7 }));
    }

    std::vector<PhotoPicker::Settings> picks; // What the form asked of the photo picker, in order.
};

// Pins the untouched plain form: titles, return keys, row heights and starting texts.
TEST_F(RegisterFormScreenTest, theFormOpensWithItsRowsAndPlaceholders)
{
    auto screen = open();
    EXPECT_EQ(screen->title(), "Register");
    EXPECT_EQ(screen->navigationItem()->rightBarButtonItem()->title(), "Done");
    ASSERT_TRUE(account(*screen) && password(*screen) && nickname(*screen));
    EXPECT_EQ(account(*screen)->placeholder(), "E-mail address");
    EXPECT_EQ(password(*screen)->placeholder(), "6–20 letters or digits");
    EXPECT_EQ(nickname(*screen)->placeholder(), "Nickname");
    EXPECT_EQ(account(*screen)->returnKeyType(), kit::ui::ReturnKeyType::Next);
    EXPECT_EQ(password(*screen)->returnKeyType(), kit::ui::ReturnKeyType::Next);
    EXPECT_EQ(nickname(*screen)->returnKeyType(), kit::ui::ReturnKeyType::Done);
    EXPECT_TRUE(nickname(*screen)->enablesReturnKeyAutomatically());
    EXPECT_TRUE(kit::testing::UiDriver(screen->view()).findByText("Add a photo"));
    EXPECT_FALSE(uploadBar(*screen));
    // This height holds until the keyboard has been up once; keyboardAndSelfIntroduction expects
    // 730 after it closes.
    EXPECT_EQ(content(*screen)->contentSize(), kit::ui::Size(320, 763));

    auto& table = *steps().profileTable(*screen);
    ASSERT_EQ(table.numberOfRowsInSection(0), 8);
    // The eighth row has no label text because it is the self-introduction, whose words sit in the
    // cell's own text view.
    EXPECT_EQ(rowTexts(table),
        std::vector<std::string>(
            { "Sex", "Birthday", "Height", "Place", "Education", "Marital status", "Income", "" }));
    EXPECT_EQ(screen->titleForHeaderInSection(table, 0), "About you");
    EXPECT_EQ(table.rectForRowAtIndexPath({ 0, 0 }).height(), 44);
    EXPECT_EQ(table.rectForRowAtIndexPath({ 0, 7 }).height(), 210);
    // The form does hold starting values for these three (male, 1 January 1984, 170 cm) but shows
    // them as not chosen until the member picks. The place below has no such state and shows its
    // default straight away.
    for (int row : { 0, 1, 2 })
        EXPECT_EQ(detail(*screen, row), "Not chosen") << row;
    EXPECT_EQ(detail(*screen, 3), "Beijing Chaoyang");
    auto note = noteCell(*screen);
    ASSERT_TRUE(note);
    EXPECT_EQ(note->theTextView()->text(), "Say something about yourself");
    auto log = kit::services::UsageStatistics::shared().log();
    // Counting the entries, rather than looking for one, also catches an event logged twice for a
    // single opening.
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const auto& entry) {
        return entry.kind == kit::services::StatisticsEntry::Kind::Event && entry.name == "RegisterBegin"
            && entry.label == "RegisterBegin";
    }), 1);
}

// An identity record stands in for the password and the sex, so the form must hide the one,
// prefill the other and still pass its checks without either being entered.
TEST_F(RegisterFormScreenTest, anOpenIdentityHidesThePasswordAndTakesNicknameAndSex)
{
    // A plain form is opened first just to measure where the fields normally stand, then popped
    // before the identity form is pushed.
    auto plain = open();
    auto accountFrame = account(*plain)->frame();
    auto nicknameFrame = nickname(*plain)->frame();
    navigation->popViewControllerAnimated(false);
    settle();
    // Retcode 1 is what completes a registration, as a later test shows. With -1 the request is
    // still recorded, and its body is what counts here.
    fake.respond("POST", kRegisterForm, R"({"retcode":-1})");
    auto screen = open(1, { { "mpass", "MD5P1234" }, { "nickname", "Ann" }, { "sex", "f" }, { "openid", "OID" } });
    EXPECT_EQ(screen->title(), "Complete your profile");
    EXPECT_FALSE(password(*screen)); // Hidden.
    EXPECT_EQ(nickname(*screen)->text(), "Ann");
    // The two remaining fields close up around the gap left by the password: the account moves
    // down 13 points and the nickname up 13.
    EXPECT_EQ(account(*screen)->frame().y(), accountFrame.y() + 13);
    EXPECT_EQ(nickname(*screen)->frame().y(), nicknameFrame.y() - 13);
    EXPECT_EQ(detail(*screen, 0), "Female");

    kit::testing::UiDriver driver;
    ASSERT_TRUE(account(*screen)->becomeFirstResponder());
    ASSERT_TRUE(done(driver.typeText(account(*screen), "ann@example.com")));
    ASSERT_TRUE(done(driver.pressReturn()));
    EXPECT_TRUE(nickname(*screen)->isFirstResponder()); // Past the hidden password.
    ASSERT_TRUE(done(driver.pressReturn()));
    EXPECT_FALSE(nickname(*screen)->isFirstResponder());

    steps().chooseBirthday(*screen, "1990-03-05");
    steps().chooseRow(*screen, 2);
    steps().pick(*screen, 0, "165 cm");
    steps().tapDone(*screen); // Sex came with the identity; the password is its digest.
    // One request proves the checks passed, though the sex row was never opened. Had the sex from
    // the record not counted as chosen, Done would have shown a notice and sent nothing.
    auto sent = fake.requestsTo(kRegisterForm);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(formField(sent[0].body, "sex"), "f");
    EXPECT_EQ(formField(sent[0].body, "password"), "MD5P1234");
    EXPECT_EQ(formField(sent[0].body, "nickname"), "Ann");
    EXPECT_EQ(formField(sent[0].body, "regtype"), "openid");
    EXPECT_EQ(formField(sent[0].body, "openid"), "OID");
}

// Follows a row from the tap to the changed detail text, for one wheel, for two dependent wheels
// and for a picker left without Done.
TEST_F(RegisterFormScreenTest, rowsOpenTheirPickerAndTakeTheChoice)
{
    auto screen = open();
    kit::testing::UiDriver driver;
    // Typing brings the keyboard up, so that the next step can show that choosing a row takes the
    // focus away from the field.
    ASSERT_TRUE(done(driver.typeText(account(*screen), "a")));
    settle();
    steps().chooseRow(*screen, 2);
    EXPECT_FALSE(account(*screen)->isFirstResponder());
    auto shown = steps().wheels(*screen);
    ASSERT_TRUE(shown);
    auto bounds = screen->view()->bounds();
    EXPECT_EQ(shown->superview()->frame(), kit::ui::Rect(0, bounds.height() - 260, bounds.width(), 260));
    // The form scrolls by the height of the rows above the chosen one plus 90: for row 2 that is 2
    // × 44 + 90 = 178.
    EXPECT_EQ(content(*screen)->contentOffset(), kit::ui::Point(0, 44 * 2 + 90));
    EXPECT_EQ(shown->titleForRow(shown->selectedRowInComponent(0), 0), "170 cm"); // Starts at the current value.
    steps().pick(*screen, 0, "182 cm");
    EXPECT_FALSE(steps().wheels(*screen));
    EXPECT_EQ(detail(*screen, 2), "182 cm");

    steps().chooseRow(*screen, 3);
    shown = steps().wheels(*screen);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->numberOfComponents(), 2);
    // Leaves the picker open after the first wheel has turned, so that the second wheel can be
    // read with Tianjin selected. The district is taken from the wheel instead of written out,
    // which keeps the test independent of the order of the list.
    steps().pick(*screen, 0, "Tianjin", false);
    auto district = shown->titleForRow(shown->selectedRowInComponent(1), 1);
    EXPECT_FALSE(district.empty());
    ASSERT_TRUE(done(kit::testing::UiDriver(screen->view()).tapText("Done")));
    settle();
    EXPECT_EQ(detail(*screen, 3), "Tianjin " + district);

    steps().chooseRow(*screen, 0);
    EXPECT_TRUE(steps().wheels(*screen));
    // Choosing the self-introduction closes the open sex picker without saving. Since Done was not
    // tapped, the sex must still read as not chosen.
    steps().profileTable(*screen)->userSelectRowAtIndexPath({ 0, 7 }); // Under the picker: no finger reaches it.
    settle();
    EXPECT_FALSE(steps().wheels(*screen));
    EXPECT_EQ(detail(*screen, 0), "Not chosen");
}

// Uses a zone west of UTC, where a day boundary worked out in UTC would show up as a wrong date.
TEST_F(RegisterFormScreenTest, theBirthdayPickerShowsAndSavesDaysOfTheDeviceZone)
{
    // Set before the form opens, so that the starting date, the limits and the saved day are all
    // worked out in this zone.
    ProcessZoneGuard zone("America/Los_Angeles");
    auto screen = open();
    steps().chooseRow(*screen, 1);
    auto picker = navigation->topViewController();
    // Unlike the other rows, the birthday opens a screen of its own on the navigation stack, so
    // its controls are looked up in that screen's view.
    ASSERT_NE(picker, screen);
    EXPECT_EQ(picker->title(), "Your birthday");
    kit::testing::UiDriver driver(picker->view());
    auto shownDay = driver.findByType<kit::ui::TextField>();
    auto wheels = driver.findByType<kit::ui::DatePicker>();
    ASSERT_TRUE(shownDay && wheels);
    EXPECT_EQ(shownDay->text(), "1984-01-01");
    kit::DateFormatter day("yyyy-MM-dd");
    // The limits count back from the local day: 100 years from 31 December 2025 gives 1925 and 18
    // years gives 2007.
    EXPECT_EQ(day.stringFromDate(*wheels->minimumDate()), "1925-12-31"); // Now is 31 December 2025 here.
    EXPECT_EQ(day.stringFromDate(*wheels->maximumDate()), "2007-12-31");

    wheels->pickDateByUser(*kit::TimeZone::process().date({ 2010, 6, 1 })); // Too young: held at the limit.
    EXPECT_EQ(shownDay->text(), "2007-12-31");
    // Half past eleven at night in Los Angeles is 07:30 on 1 January 1991 in UTC, so a day read in
    // UTC would move to the next year.
    wheels->pickDateByUser(*kit::TimeZone::process().date({ 1990, 12, 31, 23, 30 }));
    EXPECT_EQ(shownDay->text(), "1990-12-31");
    picker->navigationItem()->rightBarButtonItem()->performAction();
    settle();
    EXPECT_EQ(navigation->topViewController(), screen);
    EXPECT_EQ(detail(*screen, 1), "Born 1990-12-31");

    steps().chooseRow(*screen, 1);
    picker = navigation->topViewController();
    EXPECT_EQ(kit::testing::UiDriver(picker->view()).findByType<kit::ui::TextField>()->text(),
        "1990-12-31"); // Opens on the chosen day.
    // Going back instead of saving must leave the chosen day alone; the request below still
    // carries 1990.
    ASSERT_TRUE(done(kit::testing::UiDriver().goBack()));
    settle();
    EXPECT_EQ(navigation->topViewController(), screen);

    fake.respond("POST", kRegisterForm, R"({"retcode":-1})");
    fill(*screen, "ann@example.com", "Secret12", "Ann");
    steps().chooseRow(*screen, 0);
    steps().pick(*screen, 0, "Female");
    steps().chooseRow(*screen, 2);
    steps().pick(*screen, 0, "165 cm");
    steps().tapDone(*screen);
    auto sent = fake.requestsTo(kRegisterForm);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(formField(sent[0].body, "year"), "1990");
    EXPECT_EQ(formField(sent[0].body, "month"), "22"); // December, shifted by 10.
    // The shifted month followed by the day of the month: 12 + 10 = 22, then 31. In the same way 5
    // March is sent as month 13 and day 1305.
    EXPECT_EQ(formField(sent[0].body, "day"), "2231");
}

// Walks from a refused form to a finished registration, and checks that the form is replaced and
// freed at the end.
TEST_F(RegisterFormScreenTest, doneShowsTheFirstFailedCheckThenRegistersAndHandsOver)
{
    // Both answers carry uid 4242, which must end up as the current uid.
    fake.respond("POST", kRegisterForm, R"({"retcode":1,"uid":4242,"token":"t"})");
    fake.respond("GET", "/uic/infoquery.php", R"({"retcode":1,"uid":4242,"userinfo":{"3":"Ann"}})");
    auto screen = open();
    // The account is wrong and no row is chosen, so two checks would fail. The notice names the
    // sex because the chosen rows are checked before the address.
    fill(*screen, "ann", "Secret12", "Ann");
    steps().tapDone(*screen);
    EXPECT_EQ(notice(*screen), "Please choose your sex.");
    letNoticeClose();
    steps().chooseRequiredRows(*screen);
    steps().tapDone(*screen);
    EXPECT_EQ(notice(*screen), "Please enter a valid e-mail address.");
    // Neither refused attempt may reach the server.
    EXPECT_EQ(fake.requestCount(), 0u);
    letNoticeClose();

    // A bare controller takes the place of the match editor and carries over the requested title,
    // so finding that title on top proves the form handed over through this factory.
    RegisterCompletion::setMatchConditionEditorFactory([](const RegisterCompletion::MatchConditionEditorRequest& request) {
        auto editor = std::make_shared<kit::ui::ViewController>();
        editor->setTitle(request.title);
        return editor;
    });
    std::weak_ptr<RegisterViewController> weak = screen;
    fill(*screen, "ann@example.com", "Secret12", "Ann");
    // Done is triggered directly instead of through tapDone, which would settle while the test
    // still holds the form. Dropping that pointer first leaves the weak one to show whether
    // anything else keeps the form alive.
    screen->navigationItem()->rightBarButtonItem()->performAction();
    screen.reset();
    settle();
    auto sent = fake.requestsTo(kRegisterForm);
    ASSERT_EQ(sent.size(), 1u);
    // Values as the server gets them: the month is 3 + 10 = 13, the height has lost its unit, and
    // the note is empty because the untouched prompt is not sent.
    const std::pair<const char*, const char*> fields[] = { { "email", "ann@example.com" }, { "password", "Secret12" },
        { "nickname", "Ann" }, { "sex", "f" }, { "year", "1990" }, { "month", "13" }, { "day", "1305" },
        { "height", "165" }, { "note", "" } };
    for (const auto& [name, value] : fields)
        EXPECT_EQ(formField(sent[0].body, name), value) << name;
    // The stack holds one controller, so the new screen replaced the form instead of being pushed
    // on top of it.
    ASSERT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_EQ(navigation->topViewController()->title(), "My ideal match");
    EXPECT_TRUE(weak.expired()); // The registration screens are released.
    EXPECT_EQ(ShareData::sharedInstance().currentUid(), 4242u);
}

TEST_F(RegisterFormScreenTest, theAvatarIsPickedThroughThePhotoPickerAndKeepsTheFieldTexts)
{
    auto screen = open();
    fill(*screen, "ann@example.com", "", "Ann");
    ASSERT_TRUE(done(kit::testing::UiDriver().tap(avatarButton(*screen))));
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_EQ(picks[0].rootViewController.lock(), screen);
    EXPECT_EQ(picks[0].sourceType, PhotoPicker::kSourceAsk); // The camera or the library.
    EXPECT_TRUE(picks[0].useFilter);
    EXPECT_EQ(picks[0].actionSheetTitle, kit::localized("upload_avatar_title"));
    // Blanking the account stands for a field rebuilt empty. The form must put back the text it
    // kept when the picker opened, while the password, of which it keeps no copy, must not be
    // overwritten.
    account(*screen)->setText(""); // The view was rebuilt while the picker was up.
    password(*screen)->setText("pw1234");
    picks[0].finished(std::make_shared<kit::ui::Image>(1280, 960));
    settle();
    EXPECT_EQ(account(*screen)->text(), "ann@example.com");
    EXPECT_EQ(password(*screen)->text(), "pw1234"); // No copy: the field keeps its text.
    EXPECT_EQ(nickname(*screen)->text(), "Ann");
    EXPECT_FALSE(kit::testing::UiDriver(screen->view()).findByText("Add a photo"));
    auto shown = avatarButton(*screen)->imageForState(kit::ui::ControlState::Normal);
    ASSERT_TRUE(shown);
    // 1280 × 960 is halved to 640 × 480, so the proportions stay.
    EXPECT_NEAR(shown->size().width, 640, 1e-9); // Fitted for the upload; the button keeps fewer pixels.
    EXPECT_NEAR(shown->size().height, 480, 1e-9);

    // A value shows the bar, even at zero; nullopt hides it again.
    screen->registerUploadProgress(0.0f);
    ASSERT_TRUE(uploadBar(*screen));
    // 30 of 120 bytes is 0.25, which a binary float holds exactly, so it can be compared without a
    // tolerance.
    screen->tHttpAsyncActionSent(1, 30, 120);
    EXPECT_EQ(uploadBar(*screen)->progress(), 0.25);
    // With a total of 0 there is no fraction to work out, and the bar keeps its last value instead
    // of dividing by zero.
    screen->tHttpAsyncActionSent(1, 60, 0);
    EXPECT_EQ(uploadBar(*screen)->progress(), 0.25);
    screen->registerUploadProgress(std::nullopt);
    EXPECT_FALSE(uploadBar(*screen));
}

TEST_F(RegisterFormScreenTest, aPickerThatGivesNoPhotoLeavesTheFormAsItWas)
{
    auto screen = open();
    ASSERT_TRUE(done(kit::testing::UiDriver().tap(avatarButton(*screen))));
    ASSERT_EQ(picks.size(), 1u);
    // A null image means that nothing was picked; the form must keep its "Add a photo" label.
    picks[0].finished(nullptr);
    settle();
    EXPECT_TRUE(kit::testing::UiDriver(screen->view()).findByText("Add a photo"));
    screen.reset();
    picks[0].finished(std::make_shared<kit::ui::Image>(10, 10)); // The form is gone: nothing to do.
}

TEST_F(RegisterFormScreenTest, keyboardAndSelfIntroduction)
{
    auto screen = open();
    kit::testing::UiDriver driver;
    ASSERT_TRUE(done(driver.typeText(account(*screen), "a")));
    settle();
    // While the keyboard is up the content grows by its height, so the lower rows can still be
    // scrolled clear of it. Once it has gone, the extra height must go as well.
    EXPECT_EQ(content(*screen)->contentSize(), kit::ui::Size(320, 730 + kit::ui::Keyboard::phoneHeight));
    account(*screen)->resignFirstResponder();
    settle();
    EXPECT_EQ(content(*screen)->contentSize(), kit::ui::Size(320, 730));

    auto note = noteCell(*screen);
    ASSERT_TRUE(note);
    note->theTextView()->becomeFirstResponder();
    settle();
    EXPECT_EQ(note->theTextView()->text(), ""); // The prompt goes when editing begins.
    // Editing the note scrolls the form, which is why fill() below has to drag it back to the top
    // before typing.
    EXPECT_EQ(content(*screen)->contentOffset(), kit::ui::Point(0, 420));
    // The text must survive the loss of focus, the typing in other fields and three row choices
    // before Done sends it.
    note->theTextView()->insertText("I like hiking");

    fake.respond("POST", kRegisterForm, R"({"retcode":-1})");
    fill(*screen, "ann@example.com", "Secret12", "Ann");
    steps().chooseRequiredRows(*screen);
    steps().tapDone(*screen);
    auto sent = fake.requestsTo(kRegisterForm);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(formField(sent[0].body, "note"), "I like hiking");
}

} // namespace
} // namespace zelmora::testing
