/*
 * Drives the editors of the member's own profile with a fake transport and recording pickers, and
 * checks what they send, show and store. A test opens an editor on the navigation stack, selects a
 * row, then answers in the picker's place through didSelectValue. Picks stay in the editor's
 * working copy; me->infoDic changes only when the service accepts the save. A reply is set with
 * fake.respond before the save, and run() has to follow before requests, tips or infoDic are read.
 * The fixture's shared records, such as posted and picker, tell what happened between the steps.
 */
#include "Connect/ServiceHosts.h"
#include "Handoff/NamedEvents.h"
#include "Handoff/PropertyPicker.h"
#include "Handoff/SchoolPicker.h"
#include "Profile/NoteManagerViewController.h"
#include "Profile/ProfileManagerBasicInfoViewController.h"
#include "Profile/ProfileManagerDetailViewController.h"
#include "Profile/ProfileRequests.h"
#include "Profile/StatusManagerViewController.h"
#include "tests/Profile/ProfilePageTestSupport.h"

#include "kit/foundation/NotificationCenter.h"
#include "kit/testing/FakeTransport.h"
#include "kit/ui/ActionSheet.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/TextView.h"

using kit::testing::FakeReply;

namespace zelmora::testing {
namespace {

constexpr const char* kUpdatePath = "/uic/infoupdate.php";
constexpr const char* kMatchPath = "/reg/register_match.php";
// The order counts, since the query lists its parameters in the order of these codes. The seven
// codes give ten parameters because 127, 129 and 136 each stand for a pair, such as lowest and
// highest age.
const std::vector<std::string> kMatchCodes { "127", "129", "132", "133", "136", "135", "131" };

// The arguments of one quickSetupDataSource call. The second value stays optional so that a field
// without a partner (nullopt) differs from a partner with empty text, and the defaulted comparison
// lets a test check all four at once.
struct PickerSetup {
    int code = 0;
    bool hasExtraInfo = false;
    std::string first;
    std::optional<std::string> second;
    bool operator==(const PickerSetup&) const = default;
};

// Stands in for the search feature's pickers and records how the editors drive them.
class RecordingPicker : public kit::ui::ViewController, public PropertyPicker, public SchoolPicker {
public:
    // Held weakly, as it is handed over, so a test has to lock it before answering through it.
    void setDelegate(std::weak_ptr<PropertyPickerDelegate> listener) override { delegate = std::move(listener); }
    void quickSetupDataSource(int code, bool hasExtraInfo, const std::string& first,
        const std::optional<std::string>& second) override
    {
        // Calls are appended, not overwritten: back() is the latest setup and size() tells whether
        // a later tap set the picker up again.
        setups.push_back({ code, hasExtraInfo, first, second });
    }
    void setSelectedKey(std::string key) override { selectedKey = std::move(key); }

    std::weak_ptr<PropertyPickerDelegate> delegate;
    std::vector<PickerSetup> setups;
    // Starts as a word no test passes as a key, so a picker that was never given a key can be told
    // from one given an empty key.
    std::string selectedKey = "unset";
};

using kit::testing::formField;

} // namespace

class OwnProfileEditorsTest : public ProfilePageTest {
protected:
    OwnProfileEditorsTest()
    {
        // The factories capture this, so they may run only while the fixture is alive. Each call
        // replaces the stored pointer, so picker and school refer to the screen made last.
        auto& registry = ScreenRegistry::shared();
        registry.registerScreen("PropertyPickerViewController", [this](const ScreenRequest&) {
            picker = std::make_shared<RecordingPicker>();
            return picker;
        });
        registry.registerScreen("SchoolSelectViewController", [this](const ScreenRequest&) {
            school = std::make_shared<RecordingPicker>();
            return school;
        });
        registry.registerScreen("FeedBackViewController", [](const ScreenRequest&) {
            auto page = kit::ui::ViewController::create();
            page->setTitle("feedback");
            return page;
        });
        // Each sign-in notification leaves its userInfo in posted, so the size of posted counts
        // the signals sent.
        signStates = kit::NotificationCenter::defaultCenter().addObserver(ZelmoraSignState,
            [this](const kit::Notification& note) { posted.push_back(note.userInfo); });
        me->nickName = "Ann";
        me->age = 31;
        // 112 and 206 are numbers while the other values are text. Tests below depend on that: a
        // number is still described in its row, but it is not sent and does not count as a choice
        // in the status editor.
        me->infoDic = { { "100", "11" }, { "101", "1101" }, { "112", 170 }, { "127", "25" }, { "128", "35" },
            { "132", "1" }, { "206", 1 } };
    }

    // The codes and both flags are set before the push, so the editor has them by the time it is
    // shown. The returned editor is ready to use because run() has already been called.
    std::shared_ptr<ProfileManagerDetailViewController> openDetail(std::vector<std::string> codes, bool isMatch,
        bool fromRegister = false)
    {
        auto editor = ProfileManagerDetailViewController::init();
        editor->setProfilesArray(std::move(codes));
        editor->setIsMatch(isMatch);
        editor->setIsFromRegister(fromRegister);
        navigation->pushViewController(editor, false);
        run();
        return editor;
    }

    // Asks the screen for the cell directly, so the row need not be visible. The detail label is
    // used without a check, so the row must be of a kind that has one.
    template<typename Screen>
    static std::string cellValue(Screen& screen, kit::ui::IndexPath indexPath)
    {
        return screen.cellForRowAtIndexPath(*screen.tableView(), indexPath)->detailTextLabel()->text();
    }

    // Whether the field picker is up on the editor.
    bool pickerShown() const
    {
        // isViewLoaded comes first so that this check does not itself call view() on a picker that
        // was never shown. The search then compares addresses, which finds this very picker and
        // not just a view of the same type.
        auto shown = picker && picker->isViewLoaded() ? picker->view().get() : nullptr;
        return shown && driver.find([shown](const kit::ui::View& view) { return &view == shown; });
    }

    // Reads the latest update request, so a test that saves twice sees the second one. Before any
    // request it gives "none", and for a body without the field "missing", which keeps the two
    // failures apart.
    std::string sentUserInfo() const
    {
        auto requests = fake.requestsTo(kUpdatePath);
        return requests.empty() ? "none" : formField(requests.back().body, "userinfo").value_or("missing");
    }

    // Both are null until an editor asks the registry for the screen.
    std::shared_ptr<RecordingPicker> picker;
    std::shared_ptr<RecordingPicker> school;
    std::vector<kit::Value> posted;
    kit::ObserverToken signStates;
};

// A code sends its value only if that is text other than "0". 100 and 127 bring their partner
// along: 100 with "11" also sends 101, while 100 with "0" drops 101 even though it is filled. If
// 127 is set and 128 is not, 128 goes out as empty text.
TEST_F(OwnProfileEditorsTest, userInfoTextSendsTextsOtherThanZeroWithTheirPairs)
{
    struct Case {
        const char* name;
        std::vector<std::string> codes;
        kit::Value working;
        std::string expected;
    };
    const Case cases[] = {
        { "place, height, zero income", { "100", "112", "114" },
            { { "100", "11" }, { "101", "1101" }, { "112", "170" }, { "114", "0" } },
            R"({"100":"11","101":"1101","112":"170"})" },
        { "a zero place drops its pair", { "100" }, { { "100", "0" }, { "101", "1101" } }, "{}" },
        { "a number from the service is not sent", { "112", "104" }, { { "112", 170 }, { "104", "3" } },
            R"({"104":"3"})" },
        { "a pair without its second value", { "127" }, { { "127", "20" } }, R"({"127":"20","128":""})" },
        { "nothing at all", { "114", "113" }, kit::Value::object(), "{}" },
        { "quotes and backslashes stay in their value", { "231" }, { { "231", "x\",\"3\":\"Nick\\" } },
            R"({"231":"x\",\"3\":\"Nick\\"})" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto text = ProfileRequests::userInfoText(c.codes, c.working);
        EXPECT_EQ(text, c.expected);
        // Parsing the text as well shows that a value with quotes or a trailing backslash still
        // leaves one well-formed object.
        auto parsed = kit::parseJson(text);
        ASSERT_TRUE(parsed && parsed->is_object());
    }
    // The note looks like the start of a second field. Read back, the object must have the single
    // key 231, with the rest kept inside its value.
    auto note = kit::parseJson(ProfileRequests::noteUserInfoText("x\",\"3\":\"Nick"));
    ASSERT_TRUE(note);
    EXPECT_EQ(*note, kit::Value({ { "231", "x\",\"3\":\"Nick" } }));
}

// Unlike userInfoText, this leaves nothing out: the number 160 and the text "0" are sent, and a
// missing condition goes out with an empty value. Escaping turns a&b=c into a%26b%3Dc, so the
// value cannot be split into further parameters.
TEST_F(OwnProfileEditorsTest, matchConditionsSendEveryConditionInOrderWithEscapedValues)
{
    kit::Value working = { { "127", "25" }, { "128", "35" }, { "129", 160 }, { "132", "0" }, { "133", "a&b=c" },
        { "136", "11" } };
    EXPECT_EQ(ProfileRequests::matchConditionText(kMatchCodes, working),
        "nemin_age=25&nemax_age=35&nemin_height=160&nemax_height=&nemarriage=0&needucation=a%26b%3Dc&"
        "work_location1=11&work_sublocation1=&needphoto=&needcer=");
}

TEST_F(OwnProfileEditorsTest, matchEditorKeepsChangesOnlyWhenTheServiceAccepts)
{
    auto editor = openDetail(kMatchCodes, true);
    editor->didSelectRowAtIndexPath(*editor->tableView(), { 0, 0 });
    ASSERT_EQ(picker->setups.size(), 1u);
    // An age range passes both ends to the picker, 127 as the first value and its partner 128 as
    // the second.
    EXPECT_EQ(picker->setups[0], (PickerSetup { 127, true, "25", "35" }));
    EXPECT_TRUE(pickerShown());
    // While the picker is up, the table gives up 260 points of the view's height.
    EXPECT_EQ(editor->tableView()->frame().size.height, editor->view()->bounds().height() - 260);
    // For a paired code the second value belongs to the partner, so 30 and 40 become 127 and 128.
    // For 132 only the first value shows up in the query.
    editor->didSelectValue("30", "40", 127);
    editor->didSelectValue("2", "0", 132);
    EXPECT_EQ(me->infoDic["127"], "25"); // Only the working copy changed.

    fake.respond("GET", kMatchPath, R"({"retcode":-5})");
    editor->saveUserInfo();
    // Checked before run(), so the picker has to go as soon as the save starts and not when the
    // answer arrives.
    EXPECT_FALSE(pickerShown());
    run();
    auto query = fake.requestsTo(kMatchPath).at(0).query.value_or("");
    EXPECT_EQ(query,
        "uid=4242&token=t1&from=11&nemin_age=30&nemax_age=40&nemin_height=&nemax_height=&nemarriage=2&"
        "needucation=&work_location1=&work_sublocation1=&needphoto=&needcer=");
    EXPECT_EQ(shownTip(editor.get()), text("person_get_choose_condition_err"));
    EXPECT_EQ(me->infoDic["127"], "25");
    EXPECT_TRUE(posted.empty());

    // Nothing is picked again before this save. The values 30, 40 and 2 must have survived the
    // refusal in the working copy to reach infoDic now.
    fake.respond("GET", kMatchPath, R"({"retcode":1})");
    editor->saveUserInfo();
    run();
    EXPECT_EQ(shownTip(editor.get()), text("person_update_choose_condition_ok"));
    EXPECT_EQ(me->infoDic["127"], "30");
    EXPECT_EQ(me->infoDic["128"], "40");
    EXPECT_EQ(me->infoDic["132"], "2");
    EXPECT_TRUE(editor->navigationItem()->rightBarButtonItem()->isEnabled());
    EXPECT_TRUE(posted.empty()); // Outside a registration the editor only saves.
}

TEST_F(OwnProfileEditorsTest, profileGroupSavesThroughTheUpdateRequest)
{
    auto editor = openDetail({ "100", "112", "114" }, false);
    EXPECT_EQ(cellValue(*editor, { 0, 1 }), share().getDesForProperty("112", me->infoDic));
    editor->didSelectRowAtIndexPath(*editor->tableView(), { 0, 0 });
    // The place passes both of its values too, but without the extra info flag that the age range
    // sets.
    EXPECT_EQ(picker->setups.back(), (PickerSetup { 100, false, "11", "1101" }));
    editor->didSelectRowAtIndexPath(*editor->tableView(), { 0, 2 });
    // 114 has neither a stored value nor a partner, so the first value is empty text and the
    // second is absent.
    EXPECT_EQ(picker->setups.back(), (PickerSetup { 114, false, "", std::nullopt }));
    editor->didSelectValue("40", "0", 114);
    // Closing the picker hides it but keeps the pick: 114 is still sent as "40" below.
    editor->didCloseByUser();
    EXPECT_FALSE(pickerShown());

    fake.respond("POST", kUpdatePath, R"({"retcode":1})");
    editor->saveUserInfo();
    run();
    auto body = fake.requestsTo(kUpdatePath).at(0).body;
    EXPECT_EQ(formField(body, "uid"), "4242");
    EXPECT_EQ(formField(body, "token"), "t1");
    EXPECT_EQ(formField(body, "clientid"), "11");
    // 112 came from the service as a number and was not picked.
    EXPECT_EQ(sentUserInfo(), R"({"100":"11","101":"1101","114":"40"})");
    EXPECT_EQ(shownTip(editor.get()), text("personal_update_ok"));
    EXPECT_EQ(me->infoDic["114"], "40");
}

// For a man the picker is set up with 2124, while the value is stored and sent under 124. The
// editor therefore has to translate the code both when it opens the picker and when the answer
// comes back.
TEST_F(OwnProfileEditorsTest, aManPicksAppearanceFromTheMensTextsButKeepsItUnder124)
{
    me->infoDic["124"] = "2";
    auto editor = openDetail({ "124" }, false);
    EXPECT_EQ(cellValue(*editor, { 0, 0 }), share().quickGetUserinfoDesFor(kit::Value("2"), "2124", "x"));
    editor->didSelectRowAtIndexPath(*editor->tableView(), { 0, 0 });
    EXPECT_EQ(picker->setups.back(), (PickerSetup { 2124, false, "2", std::nullopt }));
    editor->didSelectValue("3", "0", 2124);

    fake.respond("POST", kUpdatePath, R"({"retcode":1})");
    editor->saveUserInfo();
    run();
    EXPECT_EQ(sentUserInfo(), R"({"124":"3"})");

    // The editor stays open while the sex changes, so the code has to be chosen at each tap and
    // not once when the editor loads.
    me->sex = "f";
    editor->didSelectRowAtIndexPath(*editor->tableView(), { 0, 0 });
    EXPECT_EQ(picker->setups.back().code, 124);
}

TEST_F(OwnProfileEditorsTest, theSchoolFieldOpensTheSchoolList)
{
    // Stored as a number, but the school list takes its key as text, hence "1203" below.
    me->infoDic["120"] = 1203;
    auto editor = openDetail({ "120" }, false);
    editor->didSelectRowAtIndexPath(*editor->tableView(), { 0, 0 });
    run();
    ASSERT_TRUE(school);
    EXPECT_EQ(navigation->topViewController(), school);
    EXPECT_EQ(school->selectedKey, "1203");
    // The ordinary picker already exists here, but the school field must not set it up.
    EXPECT_TRUE(picker->setups.empty());
    // Answers through the delegate that the editor gave the list, which also proves that the
    // editor registered itself there.
    school->delegate.lock()->didSelectValue("1207", "", 120);
    fake.respond("POST", kUpdatePath, R"({"retcode":1})");
    editor->saveUserInfo();
    run();
    EXPECT_EQ(sentUserInfo(), R"({"120":"1207"})");
}

// Any answer from the service, even a refusal, ends the registration with one signal carrying
// SignStatus 1. Only a failed connection leaves posted empty.
TEST_F(OwnProfileEditorsTest, registrationModeFinishesTheSignInAfterEveryAnsweredSave)
{
    struct Case {
        const char* name;
        FakeReply reply;
        std::string tip;
        size_t posts;
    };
    const Case cases[] = {
        { "accepted", FakeReply::json(R"({"retcode":1})"), "person_update_choose_condition_ok", 1 },
        { "refused", FakeReply::json(R"({"retcode":-3})"), "person_get_choose_condition_err", 1 },
        { "no answer", FakeReply::failure(kit::UrlErrorCode::NotConnectedToInternet), "", 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so signals and requests of the previous case are cleared
        // before the next editor opens.
        posted.clear();
        fake.clear();
        fake.respond("GET", kMatchPath, c.reply);
        auto editor = openDetail(kMatchCodes, true, true);
        ASSERT_TRUE(editor->navigationItem()->leftBarButtonItem());
        editor->saveUserInfo();
        run();
        ASSERT_EQ(posted.size(), c.posts);
        if (c.posts) {
            EXPECT_EQ(posted[0], kit::Value({ { "SignStatus", 1 } }));
        }
        // An empty tip means that the tip is not checked for this case, not that none may appear.
        if (!c.tip.empty()) {
            EXPECT_EQ(shownTip(editor.get()), text(c.tip.c_str()));
        }
    }
    posted.clear();
    auto editor = openDetail(kMatchCodes, true, true);
    // Cancelling during a registration signals just once and needs no request. Outside one there
    // is no left button, and the same call leaves the count at 1.
    editor->cancelBtnClicked();
    EXPECT_EQ(posted.size(), 1u);
    auto plain = openDetail(kMatchCodes, true, false);
    EXPECT_FALSE(plain->navigationItem()->leftBarButtonItem());
    plain->cancelBtnClicked();
    EXPECT_EQ(posted.size(), 1u);
}

TEST_F(OwnProfileEditorsTest, basicInfoReadOnlyRowsOfferCustomerService)
{
    auto editor = ProfileManagerBasicInfoViewController::init();
    editor->setProfilesArray({ "100", "114" });
    navigation->pushViewController(editor, false);
    run();
    auto& table = *editor->tableView();
    // The first section has five rows whatever codes are set; the second has one row for each code
    // passed in, here two.
    EXPECT_EQ(editor->numberOfRowsInSection(table, 0), 5);
    EXPECT_EQ(editor->numberOfRowsInSection(table, 1), 2);
    EXPECT_EQ(cellValue(*editor, { 0, 0 }), "Ann");
    EXPECT_EQ(cellValue(*editor, { 0, 1 }), "31");
    auto readonly = editor->cellForRowAtIndexPath(table, { 0, 2 });
    EXPECT_EQ(readonly->reuseIdentifier(), "ReadOnlyCellIdentifier");
    EXPECT_TRUE(readonly->contentView()->viewWithTag(1));
    EXPECT_EQ(editor->cellForRowAtIndexPath(table, { 1, 0 })->reuseIdentifier(), "ModifyCellIdentifier");

    editor->didSelectRowAtIndexPath(table, { 1, 1 });
    EXPECT_TRUE(pickerShown());
    EXPECT_EQ(picker->setups.back().code, 114);
    // A tap on a read-only row closes the open picker and brings up the sheet. The setup count
    // stays at 1 because such a row never reaches the picker.
    editor->didSelectRowAtIndexPath(table, { 0, 3 });
    run();
    EXPECT_FALSE(pickerShown());
    EXPECT_EQ(picker->setups.size(), 1u);
    auto sheet = driver.findByType<kit::ui::ActionSheet>();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->buttonTitleAtIndex(0), text("Call Customer Service"));

    // The test calls the sheet's callback itself: button 0 opens a phone URL, button 1 pushes the
    // feedback screen, which needs run() before it is on top.
    editor->clickedButtonAtIndex(*sheet, 0);
    EXPECT_EQ(kit::ui::Application::sharedApplication().openedURLs().back(), "tel://4000000000");
    editor->clickedButtonAtIndex(*sheet, 1);
    run();
    EXPECT_EQ(navigation->topViewController()->title(), "feedback");
}

TEST_F(OwnProfileEditorsTest, statusEditorMovesTheCheckmarkAndSavesTheChoice)
{
    auto status = StatusManagerViewController::init();
    status->setProfilesArray({ "206" });
    navigation->pushViewController(status, false);
    run();
    auto table = driver.findByType<kit::ui::TableView>();
    ASSERT_TRUE(table);
    // Builds the cells anew at each call, so the marks follow the current choice. Each of the
    // three sections holds one choice in its row 0.
    auto checked = [&status, &table] {
        std::vector<bool> marks;
        for (int section = 0; section < 3; ++section) {
            auto cell = status->cellForRowAtIndexPath(*table, { section, 0 });
            marks.push_back(cell->accessoryType() == kit::ui::TableViewCellAccessoryType::Checkmark);
        }
        return marks;
    };
    EXPECT_EQ(checked(), (std::vector<bool> { false, false, false })); // A number counts as no choice.
    // Section n shows value n + 1, so section 2 is described by "3", and tapping section 1 below
    // sends "2".
    EXPECT_EQ(status->cellForRowAtIndexPath(*table, { 2, 0 })->textLabel()->text(),
        share().quickGetUserinfoDesFor(kit::Value("3"), "206", ""));
    EXPECT_GT(status->heightForFooterInSection(*table, 0), 0);

    status->didSelectRowAtIndexPath(*table, { 1, 0 });
    EXPECT_EQ(checked(), (std::vector<bool> { false, true, false }));

    // A retcode of 0 counts as a refusal here. The stored value stays the number 1, and the choice
    // remains in the editor for the second save.
    fake.respond("POST", kUpdatePath, R"({"retcode":0})");
    status->saveUserInfo();
    run();
    EXPECT_EQ(sentUserInfo(), R"({"206":"2"})");
    EXPECT_EQ(shownTip(status.get()), text("personal_update_err"));
    EXPECT_EQ(me->infoDic["206"], 1);

    fake.respond("POST", kUpdatePath, R"({"retcode":1})");
    status->saveUserInfo();
    run();
    EXPECT_EQ(me->infoDic["206"], "2");
    EXPECT_EQ(shownTip(status.get()), text("personal_update_ok"));
}

TEST_F(OwnProfileEditorsTest, noteEditorSendsAnyTextButNothingEmpty)
{
    // The note is kept in two places, shortNote and code 231, and an accepted save has to update
    // both.
    me->shortNote = "old";
    me->infoDic["231"] = "old";
    auto note = NoteManagerViewController::initWithNibName();
    navigation->pushViewController(note, false);
    run();
    auto textView = driver.findByType<kit::ui::TextView>();
    ASSERT_TRUE(textView);
    EXPECT_EQ(textView->text(), "old");
    EXPECT_TRUE(note->navigationItem()->rightBarButtonItem());
    EXPECT_TRUE(textView->isEditable());
    EXPECT_TRUE(textView->isFirstResponder());

    // Taken before time advances, so this is still the full frame that must return once the
    // keyboard is gone.
    auto first = textView->frame();
    advance(1);
    // With the keyboard up, the text view ends 177 points shorter than the view (216 + 10 - 49),
    // while its origin stays put.
    EXPECT_EQ(textView->frame().size.height, note->view()->bounds().height() - 216 - 10 + 49);
    EXPECT_EQ(textView->frame().origin, first.origin);
    textView->resignFirstResponder();
    advance(1);
    EXPECT_EQ(textView->frame(), first);

    // An empty note is dropped silently, with neither a request nor a tip.
    textView->setText("");
    note->updateUserInfo();
    run();
    EXPECT_TRUE(fake.requestsTo(kUpdatePath).empty());
    EXPECT_EQ(shownTip(note.get()), "");

    fake.respond("POST", kUpdatePath, R"({"retcode":1})");
    textView->setText("I say \"hi\"");
    note->updateUserInfo();
    run();
    // Compared after parsing, so the check does not depend on how the quotes are escaped.
    auto sent = kit::parseJson(sentUserInfo());
    ASSERT_TRUE(sent);
    EXPECT_EQ(*sent, kit::Value({ { "231", "I say \"hi\"" } }));
    EXPECT_EQ(me->shortNote, "I say \"hi\"");
    EXPECT_EQ(me->infoDic["231"], "I say \"hi\"");
    EXPECT_EQ(shownTip(note.get()), text("note_upload_ok"));

    fake.respond("POST", kUpdatePath, R"({"retcode":-1})");
    // A single space is not empty, so it is sent as it is. The refusal then leaves the earlier
    // note in shortNote.
    textView->setText(" ");
    note->updateUserInfo();
    run();
    EXPECT_EQ(sentUserInfo(), R"({"231":" "})");
    EXPECT_EQ(me->shortNote, "I say \"hi\"");
    EXPECT_EQ(shownTip(note.get()), text("personal_update_err"));
}

} // namespace zelmora::testing
