#include "RegisterTestSupport.h"

#include "Account/DatePickerViewController.h"
#include "Account/RegisterViewController.h"
#include "Common/TextViewCell.h"
#include "Handoff/ScreenRegistry.h"
#include "Search/PropertyPickerViewController.h"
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

using kit::ui::IndexPath;

class RegisterFormScreenTest : public RegisterScreenTest {
protected:
    RegisterFormScreenTest() { registerSearchScreens(ScreenRegistry::shared()); }
    ~RegisterFormScreenTest() override { ScreenRegistry::resetShared(); }

    static std::shared_ptr<PropertyPickerViewController> picker(RegisterViewController& screen)
    {
        return std::dynamic_pointer_cast<PropertyPickerViewController>(screen.properPickerViewCtr());
    }

    std::shared_ptr<RegisterViewController> open(int32_t loginType = 0, kit::Value record = kit::Value::object())
    {
        auto screen = RegisterViewController::create();
        screen->setLoginType(loginType);
        screen->setOpenIdMesDict(std::move(record));
        return push(screen);
    }

    static std::string detail(RegisterViewController& screen, int row)
    {
        auto cell = screen.detailTable()->cellForRowAtIndexPath({ 0, row });
        return cell ? cell->detailTextLabel()->text() : "no cell";
    }

    void selectRow(RegisterViewController& screen, int row)
    {
        screen.detailTable()->userSelectRowAtIndexPath({ 0, row });
        settle();
    }

    // Turns the wheel of the open picker to the row showing `title`, then OK.
    void pick(RegisterViewController& screen, int component, const std::string& title)
    {
        auto& wheels = *picker(screen)->pickerView();
        for (int row = 0; row < wheels.numberOfRowsInComponent(component); ++row) {
            if (wheels.titleForRow(row, component) == title)
                return wheels.pickRowByUser(row, component);
        }
        ADD_FAILURE() << "no row " << title;
    }

    void ok(RegisterViewController& screen)
    {
        picker(screen)->doneItem()->performAction();
        settle();
    }

    static bool pickerShown(RegisterViewController& screen)
    {
        auto shown = picker(screen);
        return shown->isViewLoaded() && shown->view()->superview() == screen.view();
    }

    void fill(RegisterViewController& screen, const char* account, const char* password, const char* nickname)
    {
        screen.accountText()->setText(account);
        screen.passwordText()->setText(password);
        screen.nickNameText()->setText(nickname);
    }

    void chooseRows(RegisterViewController& screen)
    {
        selectRow(screen, 0);
        pick(screen, 0, "Female");
        ok(screen);
        selectRow(screen, 2);
        pick(screen, 0, "165 cm");
        ok(screen);
        screen.setValue(*RegisterForm::dateFromString("1990-03-05"), std::nullopt);
    }

    void tapDone(RegisterViewController& screen)
    {
        screen.navigationItem()->rightBarButtonItem()->performAction();
        settle();
    }
};

TEST_F(RegisterFormScreenTest, theFormOpensWithItsRowsAndPlaceholders)
{
    auto screen = open();
    EXPECT_EQ(screen->title(), "Register");
    EXPECT_EQ(screen->navigationItem()->rightBarButtonItem()->title(), "Done");
    EXPECT_EQ(screen->accountText()->placeholder(), "E-mail address");
    EXPECT_EQ(screen->passwordText()->placeholder(), "Password, 6 to 20 letters or digits");
    EXPECT_EQ(screen->nickNameText()->placeholder(), "Nickname");
    EXPECT_EQ(screen->accountText()->returnKeyType(), kit::ui::ReturnKeyType::Next);
    EXPECT_EQ(screen->passwordText()->returnKeyType(), kit::ui::ReturnKeyType::Next);
    EXPECT_EQ(screen->nickNameText()->returnKeyType(), kit::ui::ReturnKeyType::Done);
    EXPECT_TRUE(screen->nickNameText()->enablesReturnKeyAutomatically());
    EXPECT_TRUE(kit::testing::UiDriver(screen->view()).findByText("Add a photo"));
    EXPECT_TRUE(screen->uploadProgress()->isHidden());
    EXPECT_EQ(screen->scrollView()->contentSize(), kit::ui::Size(320, 763));
    EXPECT_EQ(screen->profilesArray(), std::vector<std::string>({ "Sex", "Birthday", "Height", "Place", "Education",
                                           "Marital status", "Income" }));

    auto& table = *screen->detailTable();
    ASSERT_EQ(table.numberOfRowsInSection(0), 8);
    EXPECT_EQ(screen->titleForHeaderInSection(table, 0), "About you");
    EXPECT_EQ(table.rectForRowAtIndexPath({ 0, 0 }).height(), 44);
    EXPECT_EQ(table.rectForRowAtIndexPath({ 0, 7 }).height(), 210);
    EXPECT_EQ(table.cellForRowAtIndexPath({ 0, 0 })->textLabel()->text(), "Sex");
    for (int row : { 0, 1, 2 })
        EXPECT_EQ(detail(*screen, row), "Not chosen") << row;
    EXPECT_EQ(detail(*screen, 3), "Beijing Chaoyang");
    auto note = std::dynamic_pointer_cast<TextViewCell>(table.cellForRowAtIndexPath({ 0, 7 }));
    ASSERT_TRUE(note);
    EXPECT_EQ(note->cellID(), "noteCell");
    EXPECT_EQ(note->theTextView()->text(), "Say something about yourself");
    auto log = kit::services::UsageStatistics::shared().log();
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const auto& entry) {
        return entry.kind == kit::services::StatisticsEntry::Kind::Event && entry.name == "RegisterBegin"
            && entry.label == "RegisterBegin";
    }), 1);
}

TEST_F(RegisterFormScreenTest, anOpenIdentityHidesThePasswordAndTakesNicknameAndSex)
{
    auto plain = open();
    auto accountFrame = plain->accountText()->frame();
    auto nicknameFrame = plain->nickNameText()->frame();
    auto screen = open(1, { { "mpass", "MD5P" }, { "nickname", "Ann" }, { "sex", "f" } });
    EXPECT_EQ(screen->title(), "Complete your profile");
    EXPECT_TRUE(screen->passwordText()->isHidden());
    EXPECT_EQ(screen->passwordText()->text(), "MD5P");
    EXPECT_EQ(screen->nickNameText()->text(), "Ann");
    EXPECT_EQ(screen->accountText()->frame().y(), accountFrame.y() + 13);
    EXPECT_EQ(screen->nickNameText()->frame().y(), nicknameFrame.y() - 13);
    EXPECT_EQ(detail(*screen, 0), "Female");

    screen->accountText()->becomeFirstResponder();
    screen->textFieldShouldReturn(*screen->accountText());
    EXPECT_TRUE(screen->nickNameText()->isFirstResponder()); // Past the hidden password.
    screen->textFieldShouldReturn(*screen->nickNameText());
    EXPECT_FALSE(screen->nickNameText()->isFirstResponder());
}

TEST_F(RegisterFormScreenTest, rowsOpenTheirPickerAndTakeTheChoice)
{
    auto screen = open();
    screen->accountText()->becomeFirstResponder();
    settle();
    selectRow(*screen, 2);
    EXPECT_FALSE(screen->accountText()->isFirstResponder());
    EXPECT_TRUE(pickerShown(*screen));
    EXPECT_EQ(picker(*screen)->view()->frame(),
        kit::ui::Rect(0, screen->view()->bounds().height() - 260, screen->view()->bounds().width(), 260));
    EXPECT_EQ(screen->scrollView()->contentOffset(), kit::ui::Point(0, 44 * 2 + 90));
    auto& wheels = *picker(*screen)->pickerView();
    EXPECT_EQ(wheels.titleForRow(wheels.selectedRowInComponent(0), 0), "170 cm"); // Starts at the current value.
    pick(*screen, 0, "182 cm");
    ok(*screen);
    EXPECT_FALSE(pickerShown(*screen));
    EXPECT_EQ(screen->form().curUser->height, 182u);
    EXPECT_EQ(detail(*screen, 2), "182 cm");

    selectRow(*screen, 3);
    EXPECT_EQ(wheels.numberOfComponents(), 2);
    pick(*screen, 0, "Tianjin");
    EXPECT_EQ(wheels.titleForRow(wheels.selectedRowInComponent(1), 1).empty(), false);
    ok(*screen);
    EXPECT_EQ(screen->form().curUser->location, "12");
    EXPECT_EQ(screen->form().curUser->subLocation.substr(0, 2), "12");

    selectRow(*screen, 0);
    picker(*screen)->toggleCancel(); // Cancel leaves the picker up.
    EXPECT_TRUE(pickerShown(*screen));
    selectRow(*screen, 7);
    EXPECT_FALSE(pickerShown(*screen));
    EXPECT_EQ(detail(*screen, 0), "Not chosen");
}

TEST_F(RegisterFormScreenTest, theBirthdayPickerShowsAndSavesDaysOfTheDeviceZone)
{
    ProcessZoneGuard zone("America/Los_Angeles");
    auto screen = open();
    selectRow(*screen, 1);
    auto picker = top<DatePickerViewController>();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->title(), "Your birthday");
    EXPECT_EQ(picker->textField()->text(), "1984-01-01");
    kit::DateFormatter day("yyyy-MM-dd");
    EXPECT_EQ(day.stringFromDate(*picker->datePicker()->minimumDate()), "1925-12-31"); // Now is 31 December 2025 here.
    EXPECT_EQ(day.stringFromDate(*picker->datePicker()->maximumDate()), "2007-12-31");

    picker->datePicker()->pickDateByUser(*kit::TimeZone::process().date({ 2010, 6, 1 })); // Too young: held at the limit.
    EXPECT_EQ(picker->textField()->text(), "2007-12-31");
    picker->datePicker()->pickDateByUser(*kit::TimeZone::process().date({ 1990, 12, 31, 23, 30 }));
    EXPECT_EQ(picker->textField()->text(), "1990-12-31");
    picker->navigationItem()->rightBarButtonItem()->performAction();
    settle();
    EXPECT_EQ(navigation->topViewController(), screen);
    EXPECT_TRUE(screen->form().isSelectBirthday);
    EXPECT_EQ(screen->form().curUser->birthday_year, "1990");
    EXPECT_EQ(screen->form().curUser->birthday, "1231");
    EXPECT_EQ(detail(*screen, 1), screen->form().curUser->bornDescription());

    selectRow(*screen, 1);
    picker = top<DatePickerViewController>();
    EXPECT_EQ(picker->textField()->text(), "1990-12-31"); // Opens on the chosen day.
    picker->cancel();
    settle();
    EXPECT_EQ(navigation->topViewController(), screen);
}

TEST_F(RegisterFormScreenTest, doneShowsTheFirstFailedCheckThenRegistersAndHandsOver)
{
    fake.respond("POST", "/reg/register_basic.php", R"({"retcode":1,"uid":4242,"token":"t"})");
    fake.respond("GET", "/uic/infoquery.php", R"({"retcode":1,"uid":4242,"userinfo":{"3":"Ann"}})");
    auto screen = open();
    tapDone(*screen);
    EXPECT_EQ(notice(*screen), "Please choose your sex.");
    chooseRows(*screen);
    fill(*screen, "ann", "Secret12", "Ann");
    tapDone(*screen);
    EXPECT_EQ(notice(*screen), "Please enter a valid e-mail address.");
    EXPECT_EQ(fake.requestCount(), 0u);

    RegisterCompletion::setMatchConditionEditorFactory([](const RegisterCompletion::MatchConditionEditorRequest& request) {
        auto editor = std::make_shared<kit::ui::ViewController>();
        editor->setTitle(request.title);
        return editor;
    });
    std::weak_ptr<RegisterViewController> weak = screen;
    fill(*screen, "ann@example.com", "Secret12", "Ann");
    screen->navigationItem()->rightBarButtonItem()->performAction();
    screen.reset();
    settle();
    ASSERT_EQ(fake.requestsTo("/reg/register_basic.php").size(), 1u);
    EXPECT_NE(fake.requestsTo("/reg/register_basic.php")[0].body.find("name=\"note\"\r\n\r\n\r\n"), std::string::npos);
    ASSERT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_EQ(navigation->topViewController()->title(), "Whom you are looking for");
    EXPECT_TRUE(weak.expired()); // The registration screens are released.
    EXPECT_EQ(ShareData::sharedInstance().currentUid(), 4242u);
}

TEST_F(RegisterFormScreenTest, theAvatarIsKeptWithTheFieldTextsAndUploadedWithProgress)
{
    auto screen = open();
    fill(*screen, "ann@example.com", "", "Ann");
    screen->avatarBtn()->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
    auto picker = screen->imagePicker();
    ASSERT_TRUE(picker);
    screen->accountText()->setText("");    // The view was rebuilt while the picker was up.
    screen->passwordText()->setText("pw1234");
    auto photo = std::make_shared<kit::ui::Image>(1280, 960);
    picker->finishPickingImage(photo);
    settle();
    EXPECT_EQ(screen->accountText()->text(), "ann@example.com");
    EXPECT_EQ(screen->passwordText()->text(), "pw1234"); // No copy: the field keeps its text.
    EXPECT_EQ(screen->nickNameText()->text(), "Ann");
    EXPECT_FALSE(kit::testing::UiDriver(screen->view()).findByText("Add a photo"));
    ASSERT_TRUE(screen->form().imageAvatar);
    EXPECT_LE(screen->form().imageAvatar->size().width, 640);
    EXPECT_EQ(screen->avatarBtn()->imageForState(kit::ui::ControlState::Normal), screen->form().imageAvatar);
    EXPECT_FALSE(screen->imagePicker());

    screen->registerUploadProgress(0.0f);
    EXPECT_FALSE(screen->uploadProgress()->isHidden());
    screen->tHttpAsyncActionSent(1, 30, 120);
    EXPECT_EQ(screen->uploadProgress()->progress(), 0.25);
    screen->tHttpAsyncActionSent(1, 60, 0);
    EXPECT_EQ(screen->uploadProgress()->progress(), 0.25);
    screen->registerUploadProgress(std::nullopt);
    EXPECT_TRUE(screen->uploadProgress()->isHidden());
}

TEST_F(RegisterFormScreenTest, keyboardAndSelfIntroduction)
{
    auto screen = open();
    screen->accountText()->becomeFirstResponder();
    settle();
    EXPECT_EQ(screen->scrollView()->contentSize(), kit::ui::Size(320, 730 + kit::ui::Keyboard::phoneHeight));
    screen->accountText()->resignFirstResponder();
    settle();
    EXPECT_EQ(screen->scrollView()->contentSize(), kit::ui::Size(320, 730));

    auto note = std::dynamic_pointer_cast<TextViewCell>(screen->detailTable()->cellForRowAtIndexPath({ 0, 7 }));
    ASSERT_TRUE(note);
    note->theTextView()->becomeFirstResponder();
    settle();
    EXPECT_EQ(note->theTextView()->text(), ""); // The prompt goes when editing begins.
    EXPECT_EQ(screen->form().tempNote, "");
    EXPECT_EQ(screen->scrollView()->contentOffset(), kit::ui::Point(0, 420));
    note->theTextView()->insertText("I like hiking");
    EXPECT_EQ(screen->form().tempNote, "I like hiking");
}

} // namespace
} // namespace zelmora::testing
