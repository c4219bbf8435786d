#include "MoreTestSupport.h"

#include "Common/SignOnCredentials.h"
#include "Common/ZMProgressView.h"
#include "Connect/ImageCache.h"
#include "Handoff/NamedEvents.h"
#include "Handoff/ScreenRegistry.h"
#include "More/AboutViewController.h"
#include "More/FeedBackViewController.h"
#include "More/HowToViewController.h"
#include "More/MemberSignOut.h"
#include "More/MoreSetViewController.h"
#include "More/SetPushViewController.h"
#include "More/SettingViewController.h"
#include "More/StoreAddress.h"

#include "kit/foundation/FileManager.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Paths.h"
#include "kit/services/MessageComposer.h"
#include "kit/services/UsageStatistics.h"
#include "kit/ui/ActionSheet.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Application.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/TableViewCell.h"

#include <functional>

namespace zelmora::testing {
namespace {

class MoreSetViewControllerTest : public MoreScreenTest {
protected:
    MoreSetViewControllerTest()
    {
        kit::services::UsageStatistics::reset();
        ScreenRegistry::resetShared();
        signStates = kit::NotificationCenter::defaultCenter().addObserver(ZelmoraSignState,
            [this](const kit::Notification& note) { posted.push_back(note.userInfo); });
        screen = show(MoreSetViewController::create());
    }
    ~MoreSetViewControllerTest() override
    {
        ScreenRegistry::resetShared();
        kit::services::UsageStatistics::reset();
    }

    kit::ui::TableView& table() { return *tableOf(*screen); }
    std::string rowText(int section, int row)
    {
        auto cell = table().cellForRowAtIndexPath({ section, row });
        return cell ? cell->textLabel()->text() : std::string("(no cell)");
    }
    void tap(int section, int row) { tapRow(table(), section, row); }
    static std::vector<std::string> events()
    {
        std::vector<std::string> names;
        for (const auto& entry : kit::services::UsageStatistics::shared().log()) {
            if (entry.kind == kit::services::StatisticsEntry::Kind::Event)
                names.push_back(entry.name);
        }
        return names;
    }
    // Runs a cache clearing started by the list to its end.
    void finishClearing()
    {
        ASSERT_TRUE(kit::RunLoop::main().runUntil([this] { return progressBox() == nullptr; }, 10));
    }
    // The clearing's progress box while it is over the list.
    std::shared_ptr<ZMProgressView> progressBox() const
    {
        return kit::testing::UiDriver(screen->view()).findByType<ZMProgressView>();
    }

    std::shared_ptr<MoreSetViewController> screen;
    std::vector<kit::Value> posted;
    kit::ObserverToken signStates;
};

template<typename Screen>
bool isA(const std::shared_ptr<kit::ui::ViewController>& screen)
{
    return std::dynamic_pointer_cast<Screen>(screen) != nullptr;
}

TEST_F(MoreSetViewControllerTest, tenRowsInFiveSectionsEachOpeningItsScreen)
{
    EXPECT_EQ(screen->title(), text("more_set"));
    EXPECT_EQ(screen->adTag(), 8);
    ScreenRegistry::shared().registerScreen("SetMatchViewController",
        [](const ScreenRequest&) { return kit::ui::ViewController::create(); });

    struct Case {
        int section;
        int row;
        const char* key;
        std::function<bool(const std::shared_ptr<kit::ui::ViewController>&)> opens;
    };
    auto plain = [](const std::shared_ptr<kit::ui::ViewController>& top) {
        return typeid(*top) == typeid(kit::ui::ViewController);
    };
    const Case cases[] = {
        { 0, 0, "more_set_push", isA<SetPushViewController> },
        { 0, 1, "more_location_set", isA<SettingViewController> },
        { 0, 2, "more_match_set", plain },
        { 1, 2, "more_feedback", isA<FeedBackViewController> },
        { 2, 0, "more_howto", isA<HowToViewController> },
        { 2, 1, "more_about", isA<AboutViewController> },
    };
    EXPECT_EQ(table().numberOfSections(), 5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(rowText(c.section, c.row), text(c.key));
        tap(c.section, c.row);
        EXPECT_FALSE(table().indexPathForSelectedRow()); // Deselected again.
        ASSERT_EQ(navigation->viewControllers().size(), 2u);
        EXPECT_TRUE(c.opens(topScreen()));
        navigation->popViewControllerAnimated(false);
        settle();
    }
    EXPECT_EQ(rowText(1, 0), text("more_pingfen"));
    EXPECT_EQ(rowText(1, 1), text("more_share"));
    EXPECT_EQ(rowText(3, 0), text("more_clearcache"));
    EXPECT_EQ(rowText(4, 0), text("more_exit"));
    EXPECT_EQ(table().cellForRowAtIndexPath({ 4, 0 })->reuseIdentifier(), "Cell");
    EXPECT_EQ(table().cellForRowAtIndexPath({ 3, 0 })->reuseIdentifier(), "moreModelCellIdentify");

    // The sign-out row spans the table; its button keeps a margin from the screen's edges.
    auto signOutRow = table().cellForRowAtIndexPath({ 4, 0 });
    signOutRow->layoutIfNeeded();
    auto button = kit::testing::UiDriver(signOutRow->backgroundView()).findByType<kit::ui::ImageView>();
    ASSERT_TRUE(button);
    const auto frame = button->frame();
    EXPECT_GE(frame.minX(), 10);
    EXPECT_LE(frame.maxX(), signOutRow->bounds().width() - 10);
}

TEST_F(MoreSetViewControllerTest, withoutTheGreetingSettingsBuiltItsRowOpensNothing)
{
    tap(0, 2);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(MoreSetViewControllerTest, ratingOpensTheApplicationsStorePage)
{
    tap(1, 0);
    const auto& opened = kit::ui::Application::sharedApplication().openedURLs();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.back(), StoreAddress::applicationPage());
    EXPECT_EQ(opened.back().rfind("itms-apps://", 0), 0u);
}

TEST_F(MoreSetViewControllerTest, theShareSheetOffersSmsOnlyWhenTheDeviceCanSendText)
{
    kit::services::MessageComposer::setCanSendText(true);
    tap(1, 1);
    auto sheet = std::dynamic_pointer_cast<kit::ui::ActionSheet>(shownPopup());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->title(), text("share_action_title"));
    EXPECT_EQ(buttonTitles(*sheet), std::vector<std::string>({ text("share_by_sms"), text("share_by_sina_weibo"),
                                        text("share_by_qq_weibo"), text("share_by_email"), text("cancel") }));
    EXPECT_EQ(sheet->destructiveButtonIndex(), 0);
    sheet->pressButtonAtIndex(4);
    settle();

    kit::services::MessageComposer::setCanSendText(false);
    tap(1, 1);
    sheet = std::dynamic_pointer_cast<kit::ui::ActionSheet>(shownPopup());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(buttonTitles(*sheet), std::vector<std::string>({ text("share_by_sina_weibo"), text("share_by_qq_weibo"),
                                        text("share_by_email"), text("cancel") }));
}

TEST_F(MoreSetViewControllerTest, shareButtonsMapToTargetsWhetherOrNotSmsIsOffered)
{
    using Choice = MoreSetViewController::ShareChoice;
    struct Case { int index; int buttons; std::optional<Choice> choice; };
    const Case cases[] = {
        { 0, 5, Choice { 0, "share_sms_body" } },
        { 1, 5, Choice { 2, "share_soft_weibo" } },
        { 2, 5, Choice { 3, "share_soft_weibo" } },
        { 3, 5, Choice { 1, "share_sms_body" } },
        { 4, 5, std::nullopt },
        { 0, 4, Choice { 2, "share_soft_weibo" } }, // No SMS: the first button is the microblog.
        { 1, 4, Choice { 3, "share_soft_weibo" } },
        { 2, 4, Choice { 1, "share_sms_body" } },   // E-mail stays code 1.
        { 3, 4, std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + " of " + std::to_string(c.buttons));
        EXPECT_EQ(MoreSetViewController::shareChoiceForButtonIndex(c.index, c.buttons, c.buttons - 1), c.choice);
    }
}

TEST_F(MoreSetViewControllerTest, clearingShowsProgressUpToNOfNThenTheFinishNoticeAndKeepsVoiceClips)
{
    const auto images = ImageCache::directory();
    for (const char* name : { "a", "b", "c" })
        ASSERT_FALSE(kit::FileManager::writeFileAtomically(images / name, "x").isError());
    ASSERT_FALSE(kit::FileManager::writeFileAtomically(kit::Paths::documents() / "cache" / "d", "x").isError());
    const auto clip = ZelmoraLocalData::getCurrentUserStoreageSubDirectory("Speech") / "9.amr";
    ASSERT_FALSE(kit::FileManager::writeFileAtomically(clip, "#!AMR\n").isError());

    table().userSelectRowAtIndexPath({ 3, 0 }); // The loop does not turn before the box is looked at.
    auto box = progressBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->frame().size, kit::ui::Size(110, 110));
    EXPECT_EQ(box->center(), screen->view()->bounds().center());
    EXPECT_EQ(box->descLable()->text(), text("more_clearchche_desc"));
    EXPECT_FALSE(screen->view()->isUserInteractionEnabled());

    finishClearing();
    EXPECT_EQ(box->prgressLable()->text(), "4/4");
    EXPECT_EQ(box->progressRate(), 1.0f);
    EXPECT_EQ(box->superview(), nullptr);
    EXPECT_EQ(notice(*screen), text("clear_cache_finish_sucess"));
    EXPECT_TRUE(screen->view()->isUserInteractionEnabled());
    EXPECT_TRUE(kit::FileManager::listRecursively(images).empty());
    EXPECT_TRUE(kit::FileManager::fileExists(clip));
    EXPECT_EQ(events(), std::vector<std::string>({ "SetClearCache" }));
}

TEST_F(MoreSetViewControllerTest, clearingNothingStillEndsWithTheFinishNotice)
{
    table().userSelectRowAtIndexPath({ 3, 0 }); // The loop does not turn before the box is looked at.
    auto box = progressBox();
    ASSERT_TRUE(box);
    finishClearing();
    EXPECT_EQ(box->prgressLable()->text(), "");
    EXPECT_EQ(notice(*screen), text("clear_cache_finish_sucess"));
    EXPECT_TRUE(screen->view()->isUserInteractionEnabled());
}

TEST_F(MoreSetViewControllerTest, theTwoSignOutsAnnounceItAndOnlyTheSecondForgetsTheAccount)
{
    struct Case { int button; bool announced; bool accountKept; };
    const Case cases[] = { { 0, false, true }, { 1, true, true }, { 2, true, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        posted.clear();
        SignOnCredentials::storeAccount("ann@example.com", "secret");
        tap(4, 0);
        auto alert = std::dynamic_pointer_cast<kit::ui::AlertView>(shownPopup());
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), text("notice"));
        EXPECT_EQ(alert->message(), text("sign_out_tip"));
        EXPECT_EQ(buttonTitles(*alert),
            std::vector<std::string>({ text("cancel"), text("sign_out_type_1"), text("sign_out_type_2") }));
        alert->pressButtonAtIndex(c.button);
        settle();
        const std::vector<kit::Value> announcement = { kit::Value::parse(R"({"SignStatus":0})") };
        EXPECT_EQ(posted, c.announced ? announcement : std::vector<kit::Value>());
        EXPECT_EQ(SignOnCredentials::savedAccount().account.empty(), !c.accountKept);
    }
    EXPECT_EQ(fake.requestCount(), 0u); // The application delegate signs out; the list asks nobody.
    EXPECT_EQ(events(), std::vector<std::string>({ "SetLogout", "SetLogout", "SetLogout" }));
}

} // namespace
} // namespace zelmora::testing
