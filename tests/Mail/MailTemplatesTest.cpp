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
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

namespace zelmora::testing {
namespace {

class MailTemplatesTest : public ::testing::Test {
protected:
    MailTemplatesTest() { signInOverlayMember(me, 4242); }
    ~MailTemplatesTest() override { ShareData::resetSharedInstance(); }

    static std::filesystem::path memberFile() { return ZelmoraLocalData::getCurrentUserStoreagePath("mailTempt.dat"); }
    static std::filesystem::path olderFile() { return ZelmoraLocalData::mailTemplateArchivePath(); }
    static void put(const std::filesystem::path& file, const char* json)
    {
        ASSERT_FALSE(kit::FileManager::writeFileAtomically(file, json).isError());
    }

    kit::testing::UiPlatformReset platform;
    std::shared_ptr<UserInfo> me = std::make_shared<UserInfo>();
};

TEST_F(MailTemplatesTest, theMembersFileWinsAndTheOlderArchiveIsTakenOverOnce)
{
    EXPECT_TRUE(MailTemplates::load().empty());
    EXPECT_FALSE(std::filesystem::exists(memberFile()));

    put(olderFile(), R"(["old one", 7, "old two"])");
    EXPECT_EQ(MailTemplates::load(), (std::vector<std::string> { "old one", "old two" }));
    EXPECT_EQ(MailTemplates::read(memberFile()), (std::vector<std::string> { "old one", "old two" }));

    put(memberFile(), R"(["mine"])");
    EXPECT_EQ(MailTemplates::load(), std::vector<std::string> { "mine" });
    // A member file that does not read is not replaced by the older archive.
    put(memberFile(), "not json");
    EXPECT_TRUE(MailTemplates::load().empty());
    EXPECT_EQ(kit::FileManager::readFile(memberFile()).value(), "not json");
}

class PickRecorder final : public SelectListViewControllerDelegate_iphone {
public:
    void onDidSelecte(const std::string& text) override { picked.push_back(text); }
    std::vector<std::string> picked;
};

class ListFrame : public kit::ui::ApplicationDelegate {
public:
    std::shared_ptr<kit::ui::Window> window() const override { return m_window; }
    std::shared_ptr<kit::ui::Window> m_window = kit::ui::Window::create(kit::ui::Screen::mainScreen().bounds());
};

TEST_F(MailTemplatesTest, theListNumbersItsRowsFromSourcesAndHandsThePickOn)
{
    EXPECT_EQ(SelectListViewController_iphone::initWithSource(1)->list().size(), 11u);
    EXPECT_EQ(SelectListViewController_iphone::initWithSource(0)->list().size(), 11u);
    EXPECT_NE(SelectListViewController_iphone::initWithSource(0)->list(),
        SelectListViewController_iphone::initWithSource(1)->list());
    EXPECT_TRUE(SelectListViewController_iphone::initWithSource(2)->list().empty());
    EXPECT_TRUE(SelectListViewController_iphone::initWithSource(7)->list().empty());
    put(memberFile(), R"(["saved"])");
    EXPECT_EQ(SelectListViewController_iphone::initWithSource(2)->list(), std::vector<std::string> { "saved" });
    EXPECT_EQ(SelectListViewController_iphone::initWithDic(kit::Value::parse(R"({"b":"two","a":"one"})"))->list(),
        (std::vector<std::string> { "two", "one" }));

    auto frame = std::make_shared<ListFrame>();
    kit::ui::Application::sharedApplication().setDelegate(frame);
    frame->m_window->makeKeyAndVisible();
    auto list = SelectListViewController_iphone::initWithList({ "first", "second" });
    auto recorder = std::make_shared<PickRecorder>();
    list->setDelegate(recorder);
    frame->m_window->setRootViewController(kit::ui::NavigationController::create(list));
    kit::RunLoop::main().runUntilIdle();
    kit::testing::UiDriver driver;
    EXPECT_NE(driver.findByText("2."), nullptr);
    EXPECT_FALSE(list->tableView()->isScrollEnabled());
    double h = list->view()->bounds().height();
    EXPECT_DOUBLE_EQ(list->heightForRowAtIndexPath(*list->tableView(), { 0, 0 }), h * 70 / 832);
    ASSERT_FALSE(driver.selectRow(list->tableView(), { 0, 1 }).isError());
    EXPECT_EQ(recorder->picked, std::vector<std::string> { "second" });
}

} // namespace
} // namespace zelmora::testing
