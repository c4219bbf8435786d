/*
 * Checks which file the saved mail phrases are loaded from, and how the phrase list shows them and
 * reports a pick. MailTemplatesTest signs a member in, so that a member's own file path can be
 * asked for, and writes phrase files as raw JSON. SelectListTest adds a window to that: show()
 * puts a list on screen, and shownPhrases() reads its cells back as plain strings. A saved phrase
 * can therefore be followed from the file through the list to the screen.
 */
#include "Mail/MailTemplates.h"
#include "Mail/SelectListViewController_iphone.h"

#include "Common/ShareData.h"
#include "Common/ZelmoraLocalData.h"
#include "Modal/UserInfo.h"
#include "tests/Parent/OverlayTestSupport.h"

#include "kit/foundation/Archive.h"
#include "kit/foundation/FileManager.h"
#include "kit/foundation/RunLoop.h"
#include "kit/testing/UiDriver.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/Application.h"
#include "kit/ui/ApplicationDelegate.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

namespace zelmora::testing {
namespace {

class MailTemplatesTest : public ::testing::Test {
protected:
    // The members declared below are built before this body runs, platform first, so the sign-in
    // works on a freshly reset platform and an existing user object.
    MailTemplatesTest() { signInOverlayMember(me, 4242); }
    ~MailTemplatesTest() override { ShareData::resetSharedInstance(); }

    static std::filesystem::path memberFile() { return ZelmoraLocalData::getCurrentUserStoreagePath("mailTempt.dat"); }
    static std::filesystem::path olderFile() { return ZelmoraLocalData::mailTemplateArchivePath(); }
    // A failed ASSERT in here returns from this helper only, and the calling test carries on after
    // it.
    static void put(const std::filesystem::path& file, const char* json)
    {
        ASSERT_FALSE(kit::FileManager::writeFileAtomically(file, json).isError());
    }

    kit::testing::UiPlatformReset platform;
    std::shared_ptr<UserInfo> me = std::make_shared<UserInfo>();
};

TEST_F(MailTemplatesTest, theMembersFileWinsAndTheOlderArchiveIsTakenOverOnce)
{
    // With neither file present, loading gives an empty list and must not create the member's
    // file.
    EXPECT_TRUE(MailTemplates::load().empty());
    EXPECT_FALSE(std::filesystem::exists(memberFile()));

    // The 7 is not a string and is skipped. Loading also writes the two phrases to the member's
    // file, which the read two lines down confirms.
    put(olderFile(), R"(["old one", 7, "old two"])");
    EXPECT_EQ(MailTemplates::load(), (std::vector<std::string> { "old one", "old two" }));
    EXPECT_EQ(MailTemplates::read(memberFile()), (std::vector<std::string> { "old one", "old two" }));

    put(memberFile(), R"(["mine"])");
    EXPECT_EQ(MailTemplates::load(), std::vector<std::string> { "mine" });
    // A member file that does not read is not replaced by the older archive.
    put(memberFile(), "not json");
    EXPECT_TRUE(MailTemplates::load().empty());
    // The unreadable content must still be there byte for byte, so loading has not written an
    // empty list over it.
    EXPECT_EQ(kit::FileManager::readFile(memberFile()).value(), "not json");
}

// Keeps picks in the order they arrive, so a second or repeated call would show up as an extra
// entry.
class PickRecorder final : public SelectListViewControllerDelegate_iphone {
public:
    void onDidSelecte(const std::string& text) override { picked.push_back(text); }
    std::vector<std::string> picked;
};

// Owns the window and hands it to the application as its delegate. The window is public because
// the tests set its root controller directly.
class ListFrame : public kit::ui::ApplicationDelegate {
public:
    std::shared_ptr<kit::ui::Window> window() const override { return m_window; }
    std::shared_ptr<kit::ui::Window> m_window = kit::ui::Window::create(kit::ui::Screen::mainScreen().bounds());
};

class SelectListTest : public MailTemplatesTest {
protected:
    SelectListTest()
    {
        kit::ui::Application::sharedApplication().setDelegate(frame);
        frame->m_window->makeKeyAndVisible();
    }
    // Each call replaces the window's root with a new navigation controller. The run loop must go
    // idle before the search, so that work queued by the change is done when the table is looked
    // up.
    std::shared_ptr<kit::ui::TableView> show(const std::shared_ptr<SelectListViewController_iphone>& list)
    {
        frame->m_window->setRootViewController(kit::ui::NavigationController::create(list));
        kit::RunLoop::main().runUntilIdle();
        return driver.findByType<kit::ui::TableView>();
    }
    // The phrases the list shows, top to bottom, each without the number before it.
    std::vector<std::string> shownPhrases(const std::shared_ptr<SelectListViewController_iphone>& list)
    {
        auto table = show(list);
        std::vector<std::string> phrases;
        // Without a table the loop does not run and the result is empty.
        for (int row = 0; table && row < table->numberOfRowsInSection(0); ++row) {
            auto cell = table->cellForRowAtIndexPath({ 0, row });
            // A row that is not on screen may have no cell. The marker text then makes the
            // caller's comparison fail with the row named in the message, instead of crashing on a
            // null cell.
            if (!cell)
                return { "(row " + std::to_string(row) + " out of sight)" };
            std::vector<std::string> texts;
            for (const auto& label : kit::testing::UiDriver(cell).findAll(
                     [](const kit::ui::View& view) { return dynamic_cast<const kit::ui::Label*>(&view); })) {
                for (auto& text : kit::testing::UiDriver::textsOf(*label))
                    texts.push_back(text);
            }
            // A cell must hold exactly two texts, the number and then the phrase. Numbers start at
            // 1, so row 0 has to read "1.".
            if (texts.size() != 2 || texts[0] != std::to_string(row + 1) + ".")
                return { "(row " + std::to_string(row) + " is not a numbered phrase)" };
            phrases.push_back(texts[1]);
        }
        return phrases;
    }

    std::shared_ptr<ListFrame> frame = std::make_shared<ListFrame>();
    kit::testing::UiDriver driver;
};

TEST_F(SelectListTest, theListsShowTheirSourcesPhrases)
{
    // Sources 1 and 0 are different built-in lists of equal length, so the sizes alone would not
    // show them swapped or shared.
    auto sending = shownPhrases(SelectListViewController_iphone::initWithSource(1));
    auto replying = shownPhrases(SelectListViewController_iphone::initWithSource(0));
    EXPECT_EQ(sending.size(), 11u);
    EXPECT_EQ(replying.size(), 11u);
    EXPECT_NE(sending, replying);
    // Source 2 is the member's saved phrases, so it is empty until the file is written below.
    // Source 7 has no list and shows no rows.
    EXPECT_TRUE(shownPhrases(SelectListViewController_iphone::initWithSource(2)).empty());
    EXPECT_TRUE(shownPhrases(SelectListViewController_iphone::initWithSource(7)).empty());
    put(memberFile(), R"(["saved"])");
    EXPECT_EQ(shownPhrases(SelectListViewController_iphone::initWithSource(2)), std::vector<std::string> { "saved" });
    // Phrases follow the order in which the object is written, b before a. Sorting by key would
    // give "one" first.
    EXPECT_EQ(shownPhrases(SelectListViewController_iphone::initWithDic(kit::Value::parse(R"({"b":"two","a":"one"})"))),
        (std::vector<std::string> { "two", "one" }));
}

TEST_F(SelectListTest, rowsFitTheScreenAndATapHandsThePickOn)
{
    auto list = SelectListViewController_iphone::initWithList({ "first", "second" });
    auto recorder = std::make_shared<PickRecorder>();
    list->setDelegate(recorder);
    auto table = show(list);
    ASSERT_NE(table, nullptr);
    EXPECT_NE(driver.findByText("2."), nullptr);
    // Two rows fit on the screen, so the table has nothing to scroll.
    EXPECT_FALSE(table->isScrollEnabled());
    double h = list->view()->bounds().height();
    // The row height scales with the view, 70 points for every 832 of height: a view 416 high
    // would get rows of 35.
    EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath({ 0, 0 }).height(), h * 70 / 832);
    // Row indexes start at 0, so index 1 is the row numbered "2.", and the delegate must receive
    // its phrase without the number.
    ASSERT_FALSE(driver.selectRow(table, { 0, 1 }).isError());
    EXPECT_EQ(recorder->picked, std::vector<std::string> { "second" });
}

} // namespace
} // namespace zelmora::testing
