/*
 * Tests the page where a member picks the system greeting or writes an own one, and follows that
 * choice through three places: the page, the settings file and the values held in memory. Saving
 * has to change file and memory together, and a refused or failed save has to leave both as they
 * were and show the old text again. The tests therefore put settings in place with
 * storeSettings(), open a fresh page, change it, save, and compare all three. The last test
 * reaches the page through the settings list instead.
 */
#include "tests/Fate/FateTestSupport.h"

#include "Common/TextViewCell.h"
#include "Fate/SetMatchViewController.h"
#include "More/MoreSetViewController.h"
#include "tests/Parent/OverlayTestSupport.h"

#include "kit/foundation/Archive.h"
#include "kit/foundation/FileManager.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/TextView.h"

#include <filesystem>
#include <fstream>

using namespace zelmora;

namespace zelmora::testing {

namespace {

constexpr kit::ui::IndexPath kSystemRow { 0, 0 };
constexpr kit::ui::IndexPath kCustomRow { 1, 0 };
constexpr kit::ui::IndexPath kContentRow { 1, 1 };

// The piece is a string and not a char because one ideograph or emoji takes several UTF-8 bytes.
std::string repeated(const std::string& piece, size_t times)
{
    std::string text;
    for (size_t index = 0; index < times; ++index)
        text += piece;
    return text;
}

} // namespace

class SetMatchViewControllerTest : public FateTest {
protected:
    // Stores the settings as an earlier save or sign-in left them, and reads them into memory.
    void storeSettings(const kit::Value& settings)
    {
        // The file is written before memory is loaded from it, so both start a test with the same
        // settings.
        ASSERT_FALSE(kit::Archive::write(ZelmoraLocalData::matchSettingPath(), settings).isError());
        share().loadCurrentUserConfig();
    }
    // Reads the file anew on each call, so it shows what was really stored and not what memory
    // holds. A missing or unreadable file gives an empty value.
    static kit::Value storedSettings()
    {
        return kit::Archive::read(ZelmoraLocalData::matchSettingPath()).value_or(kit::Value());
    }

    // Each call builds a new page, which has to take its state from what was saved; this is how
    // the tests make a second visit.
    void open()
    {
        page = SetMatchViewController::create();
        navigation = kit::ui::NavigationController::create(page);
        appDelegate->m_window->setRootViewController(navigation);
        settle();
    }
    static void settle()
    {
        run();
        advance(0.5);
    }

    std::shared_ptr<kit::ui::TableView> table() const { return driver.findByType<kit::ui::TableView>(); }
    // A row without a cell counts as unchecked, so a false result alone does not prove that the
    // row is there.
    bool checked(kit::ui::IndexPath row) const
    {
        auto cell = table()->cellForRowAtIndexPath(row);
        return cell && cell->accessoryType() == kit::ui::TableViewCellAccessoryType::Checkmark;
    }
    // Looked up again on each call instead of being kept, so a test does not hold on to a cell the
    // table has replaced. Null if the row has no cell or one of another type.
    std::shared_ptr<kit::ui::TextView> textView() const
    {
        auto cell = std::dynamic_pointer_cast<TextViewCell>(table()->cellForRowAtIndexPath(kContentRow));
        return cell ? cell->theTextView() : nullptr;
    }
    // Runs the bar button's action directly and lets no further time pass, so the tip is still on
    // screen when notice() reads it.
    void save()
    {
        page->navigationItem()->rightBarButtonItem()->performAction();
        run();
    }
    std::string notice() const { return shownTip(page.get()); }
    // The content is optional, so an empty greeting and no greeting are different results here.
    void expectMemory(bool systemSetting, const std::optional<std::string>& content)
    {
        EXPECT_EQ(share().getMatchSetting(), systemSetting);
        EXPECT_EQ(share().getMatchSettingContent(), content);
    }

    std::shared_ptr<SetMatchViewController> page;
    std::shared_ptr<kit::ui::NavigationController> navigation;
};

// Choosing and writing an own greeting: stored, in memory, shown again on the next visit and
// carried by the next greeting.
TEST_F(SetMatchViewControllerTest, theOwnGreetingIsSavedShownAgainAndSent)
{
    open();
    EXPECT_EQ(page->title(), text("more_match_set"));
    EXPECT_EQ(page->adTag(), 803);
    EXPECT_TRUE(checked(kSystemRow));
    EXPECT_FALSE(checked(kCustomRow));
    ASSERT_FALSE(driver.selectRow(table(), kCustomRow).isError());
    settle();
    EXPECT_TRUE(checked(kCustomRow));
    EXPECT_FALSE(checked(kSystemRow));
    EXPECT_TRUE(textView()->isFirstResponder());
    // The ampersand, the plus sign and the ideographs would each break or change a query if sent
    // as they are, which the check of the sent greeting below relies on.
    ASSERT_FALSE(driver.typeText(textView(), "Hi & 你好+1").isError());
    save();
    EXPECT_EQ(notice(), text("match_success_tip"));
    EXPECT_EQ(storedSettings(), (kit::Value { { "SystemSetting", false }, { "CustomSetting", "Hi & 你好+1" } }));
    expectMemory(false, "Hi & 你好+1");

    // A new page, so the text shown now comes from the saved settings and not from the view typed
    // into.
    open();
    EXPECT_TRUE(checked(kCustomRow));
    EXPECT_EQ(textView()->text(), "Hi & 你好+1");

    fake.respond("GET", kSendPath, "{\"retcode\":1}");
    greet(true);
    ASSERT_EQ(queriesTo(kSendPath).size(), 1u);
    EXPECT_NE(queriesTo(kSendPath).front().find("&subject=sent_from_iphone&content=" + escaped("Hi & 你好+1") + "&token="),
        std::string::npos)
        << queriesTo(kSendPath).front();
}

// Starting to type chooses the own greeting at once; leaving without saving changes nothing.
TEST_F(SetMatchViewControllerTest, typingChoosesTheOwnGreetingButOnlySavingStoresIt)
{
    auto before = storedSettings();
    open();
    // A tap into the text is enough to move the check mark; the row itself is not selected here.
    ASSERT_FALSE(driver.tap(textView()).isError());
    EXPECT_TRUE(checked(kCustomRow));
    EXPECT_FALSE(checked(kSystemRow));
    ASSERT_FALSE(driver.typeText(textView(), "Hello").isError());
    settle();
    EXPECT_DOUBLE_EQ(table()->contentOffset().y, 130) << "the text row is brought above the keyboard";
    ASSERT_FALSE(driver.drag(table(), { { 0, 130 }, { 0, 110 } }, 0.05, kit::ui::Point { 0, 90 }).isError());
    settle();
    EXPECT_FALSE(textView()->isFirstResponder());

    // Replacing the whole stack takes the page away without its save button being used.
    navigation->setViewControllers({ kit::ui::ViewController::create() }, false);
    settle();
    EXPECT_EQ(storedSettings(), before);
    expectMemory(true, "");
}

TEST_F(SetMatchViewControllerTest, theOwnGreetingHoldsAtMost1024Utf16Units)
{
    struct Case {
        const char* name;
        std::string typed;
        const char* refusal; // Null when accepted.
    };
    // The limit counts neither bytes nor characters. An ideograph is 3 bytes but one unit, so 1024
    // of them fit; an emoji is two units, so 512 give 1024 and one more letter makes 1025, which
    // is refused at only 513 characters.
    const Case cases[] = {
        { "1024 letters", std::string(1024, 'a'), nullptr },
        { "1025 letters", std::string(1025, 'a'), "match_more_characters_tip" },
        { "1024 ideographs (3072 bytes)", repeated("你", 1024), nullptr },
        { "512 emoji are 1024 units", repeated("😀", 512), nullptr },
        { "512 emoji and a letter", repeated("😀", 512) + "a", "match_more_characters_tip" },
        { "nothing", "", "match_empty_tip" },
    };
    // The own greeting has to be the stored choice, because setText() below only fills the view
    // and the test never selects a row.
    storeSettings({ { "SystemSetting", false }, { "CustomSetting", "Saved before" } });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        // Taken anew in each round, as an accepted case becomes the saved greeting of the next:
        // the 1025 letters are refused while 1024 letters are stored.
        auto stored = storedSettings();
        textView()->setText(c.typed);
        save();
        if (c.refusal) {
            EXPECT_EQ(notice(), text(c.refusal));
            EXPECT_EQ(storedSettings(), stored);
            expectMemory(false, stored["CustomSetting"].get<std::string>());
            EXPECT_EQ(textView()->text(), stored["CustomSetting"].get<std::string>()) << "the saved greeting shows again";
        } else {
            EXPECT_EQ(notice(), text("match_success_tip"));
            EXPECT_EQ(storedSettings()["CustomSetting"], c.typed);
            expectMemory(false, c.typed);
        }
    }
}

// The system text with an empty text view keeps the stored own greeting, while memory forgets it.
TEST_F(SetMatchViewControllerTest, choosingTheSystemTextKeepsTheStoredOwnGreeting)
{
    struct Case {
        const char* typed;
        const char* storedAfter;
    };
    // Both rounds start from "Old". Empty text is no error once the system greeting is chosen: the
    // file keeps "Old" while memory gets the empty string. With "New", both take the new text.
    for (const Case& c : { Case { "", "Old" }, Case { "New", "New" } }) {
        SCOPED_TRACE(c.typed);
        storeSettings({ { "SystemSetting", false }, { "CustomSetting", "Old" } });
        open();
        EXPECT_EQ(textView()->text(), "Old");
        ASSERT_FALSE(driver.selectRow(table(), kSystemRow).isError());
        settle();
        EXPECT_TRUE(checked(kSystemRow));
        textView()->setText(c.typed);
        save();
        EXPECT_EQ(notice(), text("match_success_tip"));
        EXPECT_EQ(storedSettings(), (kit::Value { { "SystemSetting", true }, { "CustomSetting", c.storedAfter } }));
        expectMemory(true, c.typed);
    }
}

TEST_F(SetMatchViewControllerTest, aFileThatCannotBeWrittenOrReadChangesNothing)
{
    struct Case {
        const char* name;
        bool system;
        bool unreadableAtOpen; // Else the file turns unwritable after the page opened.
    };
    const Case cases[] = {
        { "write fails, own text", false, false },
        { "write fails, system text", true, false },
        { "unreadable when opened", true, true },
    };
    const auto path = ZelmoraLocalData::matchSettingPath();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier round leaves a folder at this path, and storeSettings() could not write its
        // file over it.
        std::filesystem::remove_all(path);
        // Memory starts with the opposite of the choice made below, so a failed save that still
        // changed memory would show.
        storeSettings({ { "SystemSetting", !c.system }, { "CustomSetting", "Old" } });
        // Spoiled only after storeSettings() has read the good version, so memory holds "Old"
        // while the page finds a file it cannot read.
        if (c.unreadableAtOpen)
            std::ofstream(path) << "not a property list";
        open();
        if (!c.unreadableAtOpen) {
            // A folder in the file's place: the atomic replacement cannot rename over it.
            std::filesystem::remove(path);
            // The file has to be removed first, since no folder can be made where a file lies.
            std::filesystem::create_directories(path / "in-the-way");
        }
        ASSERT_FALSE(driver.selectRow(table(), c.system ? kSystemRow : kCustomRow).isError());
        textView()->setText("New");
        save();
        EXPECT_EQ(notice(), text("match_save_err"));
        expectMemory(!c.system, "Old");
        if (c.unreadableAtOpen) {
            // A file the page could not read is left as it is, not replaced by the new settings.
            std::ifstream file(path);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "not a property list");
        }
        // The file can no longer supply this text, so it has to come from what was loaded earlier.
        EXPECT_EQ(textView()->text(), "Old");
    }
}

// The settings list reaches the page, as the registry builds it by name.
TEST_F(SetMatchViewControllerTest, theSettingsListOpensIt)
{
    auto settings = MoreSetViewController::create();
    navigation = kit::ui::NavigationController::create(settings);
    appDelegate->m_window->setRootViewController(navigation);
    settle();
    ASSERT_FALSE(driver.tapText(text("more_match_set")).isError()) << driver.printTree();
    settle();
    // The cast gives null for a page of another type, so the check covers the type as well as the
    // title.
    auto top = std::dynamic_pointer_cast<SetMatchViewController>(navigation->topViewController());
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->title(), text("more_match_set"));
}

} // namespace zelmora::testing
