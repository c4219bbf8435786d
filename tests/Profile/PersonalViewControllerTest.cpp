/*
 * Checks the member's own page: pulling to refresh, switching between photos, info and contacts,
 * the header's go buttons, the avatar with its review strip, and the ad at the bottom. The fixture
 * fills in the member, answers the network from `replies`, and puts the page in a tab of its own.
 * Replies set in `replies` count from the next `openMePage`; once the page is open, tests change
 * them through `fake.respond`. Pulls and taps then drive the page, and the checks compare view
 * frames, requests, logged events and the fields of `me`.
 */
#include "Profile/PersonalViewController.h"
#include "Profile/PersonalHeaderView.h"
#include "Profile/PersonalInfoController.h"
#include "Profile/PersonalPhotoController.h"
#include "tests/Profile/ProfilePageTestSupport.h"

#include "Connect/ServiceHosts.h"
#include "Handoff/SingleAdBanner.h"

#include "kit/media/Image.h"
#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/TableView.h"

using kit::testing::FakeReply;

namespace zelmora::testing {
namespace {

constexpr const char* kInfoQueryPath = "/uic/infoquery.php";
constexpr const char* kPersonalUploadPath = "/photo/http_upload.php";

// Each call makes a new object with the same pixels, so tests that compare the pointers can tell
// which picture is on show. The buffer holds 8 by 8 pixels of 4 bytes.
std::shared_ptr<kit::ui::Image> personalPicture()
{
    std::vector<std::uint8_t> rgba(8 * 8 * 4, 200);
    return std::make_shared<kit::ui::Image>(8, 8, 1, rgba);
}

// Stands in for a real ad: it counts the starts and hands out one plain view. Its suggested height
// of 40 differs from the 22 points the page is expected to give it, so the layout test shows that
// the page sets the height itself.
class FakeBanner final : public SingleAdBanner {
public:
    std::shared_ptr<kit::ui::View> bannerView() override { return m_view; }
    void startRequest() override { ++starts; }
    void stopRequest() override { }
    uint32_t suggestHeight() const override { return 40; }
    bool isAdShown() const override { return false; }
    void setIsAdShown(bool) override { }

    int starts = 0;
    std::shared_ptr<kit::ui::View> m_view = kit::ui::View::create();
};

} // namespace

class PersonalViewControllerTest : public ProfilePageTest {
protected:
    PersonalViewControllerTest()
    {
        // Another edition on another channel: the own profile query names client 11 all the same,
        // the activities page the device's own.
        share().deviceInfo()->clientID = 31;
        share().deviceInfo()->channelID = 7;
        me->hasAvatar = true;
        me->nickName = "Ann";
        me->infoDic = { { "231", "hello" } };
        // The page opens on its photos, which list the album at once, so this path needs an answer
        // in each test. An empty album is the default.
        replies["/photo/http_get.php"] = FakeReply::json(R"({"retcode":1,"msg":[]})");
        // These screens are replaced by plain controllers that only record the request, so a test
        // can check what was asked for without building the real screen.
        for (const char* screen : { "MoreSetViewController", "ZMAdMobWebViewController", "PurchaseViewController",
                 "ServiceCenterViewController", "GiftStoreViewController", "CharmViewController" }) {
            ScreenRegistry::shared().registerScreen(screen, [this](const ScreenRequest& request) {
                opened.push_back(request);
                return kit::ui::ViewController::create();
            });
        }
    }
    // The factory is static and would carry over into later tests; the one set in the ad test also
    // refers to a local variable of that test.
    ~PersonalViewControllerTest() override { SingleAdBanner::setFactory({}); }

    // The page as the root of its tab, with the network answering from `replies`.
    std::shared_ptr<PersonalViewController> openMePage()
    {
        // Drops the requests of an earlier page, so a test that opens the page in a loop counts
        // only what the current case sent.
        fake.clear();
        for (const auto& [path, reply] : replies)
            fake.respond("*", path, reply);
        auto page = PersonalViewController::create();
        tabNavigation = kit::ui::NavigationController::create(page);
        frame->m_window->setRootViewController(tabNavigation);
        run();
        return page;
    }

    // Performs the whole gesture, release included. `y` is a content offset, so a pull down by 60
    // points is -60.
    static void pull(PersonalViewController& page, double y)
    {
        auto table = page.tableView();
        table->beginDragging();
        table->dragToContentOffset({ 0, y });
        table->endDragging();
    }

    // The me page's own pull spinner, while it is shown.
    std::shared_ptr<kit::ui::ActivityIndicatorView> spinner(PersonalViewController& page) const
    {
        // Only a direct child of the page's view counts, which leaves out spinners deeper in the
        // tree. The predicate has tested the type already, so the static cast holds, and a null
        // result passes through.
        auto root = page.view().get();
        return std::static_pointer_cast<kit::ui::ActivityIndicatorView>(driver.find([root](const kit::ui::View& view) {
            return dynamic_cast<const kit::ui::ActivityIndicatorView*>(&view) && view.superview().get() == root;
        }));
    }
    // The personalPicture `name` as an image view or a button shows it.
    std::shared_ptr<kit::ui::View> showing(const char* name) const
    {
        // A button keeps its picture per control state, so buttons are also asked for their normal
        // image, besides the general check for a view that shows one.
        return driver.find([name](const kit::ui::View& view) {
            auto* button = dynamic_cast<const kit::ui::Button*>(&view);
            auto image = button ? button->imageForState(kit::ui::ControlState::Normal) : nullptr;
            return kit::testing::UiDriver::showsImage(view, name) || (image && image->name() == name);
        });
    }
    // The strip over the avatar that tells it waits for review.
    bool showsCheckStrip() const { return driver.findByText(text("more_avatar_checkState")) != nullptr; }

    std::shared_ptr<kit::ui::NavigationController> tabNavigation;
    // In the order the screens were asked for, so `back()` is the latest.
    std::vector<ScreenRequest> opened;
};

TEST_F(PersonalViewControllerTest, aPullOfSixtyPointsRefreshesThePageShownButNotTheContacts)
{
    // The delay of 5 keeps the reply out, so the refreshing state can still be seen right after
    // the pull.
    replies[kInfoQueryPath] = FakeReply::json(R"({"retcode":1,"userinfo":{"221":"http://x/a.jpg"}})").after(5);
    struct Case {
        const char* name;
        int style;
        double pull;
        bool refreshes;
    };
    // The first two cases sit on either side of the 60 point limit; the contacts get a pull well
    // beyond it and must still do nothing.
    const Case cases[] = {
        { "info, 59 points", PersonalViewController::kInfo, -59, false },
        { "info, 60 points", PersonalViewController::kInfo, -60, true },
        { "contacts, 100 points", PersonalViewController::kContacts, -100, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto page = openMePage();
        page->setTableStyle(c.style);
        pull(*page, c.pull);
        EXPECT_EQ(shownPage(*page).isRefreshing(), c.refreshes);
        auto shown = spinner(*page);
        // The spinner may be missing altogether, as on the contacts, and that has to count as not
        // animating.
        EXPECT_EQ(shown && shown->isAnimating(), c.refreshes);
        auto queries = queriesTo(kInfoQueryPath);
        if (c.refreshes)
            EXPECT_EQ(queries,
                (std::vector<std::string> {
                    "q_uid=4242&userinfotypes=[221,238]&token=t1&uid=4242&src=0&clientid=11&popup=0&ifself=1" }));
        else
            EXPECT_TRUE(queries.empty());
    }
}

TEST_F(PersonalViewControllerTest, thePhotosPageListsTheAlbumAgainOnAPull)
{
    replies["/photo/http_get.php"] = FakeReply::json(R"({"retcode":1,"msg":[]})").after(5);
    auto page = openMePage();
    // Taken by reference before the pull, so the checks follow the very page that was opened
    // first.
    auto& photos = shownPage(*page);
    EXPECT_TRUE(dynamic_cast<PersonalPhotoController*>(&photos));
    // Lets the first listing finish, as its reply also takes 5; the second request below then
    // belongs to the pull alone.
    advance(6);
    pull(*page, -60);
    EXPECT_TRUE(photos.isRefreshing());
    EXPECT_EQ(fake.requestsTo("/photo/http_get.php").size(), 2u);
    advance(6);
    EXPECT_FALSE(photos.isRefreshing());
    EXPECT_FALSE(spinner(*page)->isAnimating());
}

TEST_F(PersonalViewControllerTest, theBackgroundStretchesAndTheSpinnerFollowsThePull)
{
    auto page = openMePage();
    const double width = page->view()->bounds().width();
    auto table = page->tableView();
    // At rest the picture is 219 high. Pulled by 100 it grows to 319, and its width grows by the
    // same 319 / 219, so the proportions hold while it stays centred with its top at the edge.
    table->setContentOffset({ 0, -100 });
    auto background = showing("personal_header_bg");
    ASSERT_TRUE(background);
    const auto stretched = background->frame();
    EXPECT_DOUBLE_EQ(stretched.height(), 319);
    EXPECT_DOUBLE_EQ(stretched.width(), width * 319 / 219);
    EXPECT_DOUBLE_EQ(stretched.midX(), width / 2);
    EXPECT_DOUBLE_EQ(stretched.minY(), 0);
    EXPECT_DOUBLE_EQ(spinner(*page)->frame().minY(), 35);

    // The spinner rests at -25 and moves with the pull: 30 points put it at 5. For 100 points that
    // sum would be 75, but the check above expects 35, so its travel ends before that.
    table->setContentOffset({ 0, -30 });
    EXPECT_DOUBLE_EQ(spinner(*page)->frame().minY(), 5);
    // Scrolled the other way the picture keeps its size and moves up with the table, and the
    // status bar hides.
    table->setContentOffset({ 0, 50 });
    EXPECT_EQ(background->frame(), (kit::ui::Rect { 0, -50, width, 219 }));
    EXPECT_TRUE(kit::ui::Application::sharedApplication().isStatusBarHidden());
}

TEST_F(PersonalViewControllerTest, aRefreshEndsOnThePageThatStartedIt)
{
    replies[kInfoQueryPath] = FakeReply::json(R"({"retcode":1,"userinfo":{"221":"http://x/xxzgxz.jpg"}})").after(5);
    auto page = openMePage();
    page->setTableStyle(PersonalViewController::kInfo);
    pull(*page, -80);
    // The info page is held by reference, because after the switch `shownPage` would give the
    // photos page instead.
    auto& info = shownPage<PersonalInfoController>(*page);
    ASSERT_TRUE(info.isRefreshing());
    // Switches while the reply is still out. The answer must end the refresh on the info page and
    // stop the spinner, though another page is shown by then.
    page->setTableStyle(PersonalViewController::kPhotos);
    advance(6);
    EXPECT_FALSE(info.isRefreshing());
    EXPECT_FALSE(spinner(*page)->isAnimating());
    // The new address contains `xxzgxz`, which is what brings up the strip; the refresh updates
    // the header without the page being opened again.
    EXPECT_EQ(me->avatarURL, "http://x/xxzgxz.jpg");
    EXPECT_TRUE(showsCheckStrip());
    EXPECT_EQ(spinner(*page)->frame(), (kit::ui::Rect { 20, -25, 20, 20 }));
}

TEST_F(PersonalViewControllerTest, aRefreshReplacesTheCertificateStatesOnlyWhenTheReplyHasThem)
{
    // Type 238 holds the certificate states. The first reply leaves it out, so the stored value
    // must stay.
    me->infoDic = { { "231", "hello" }, { "238", { { "2", 1 } } } };
    replies[kInfoQueryPath] = FakeReply::json(R"({"retcode":1,"userinfo":{"221":"http://x/b.jpg"}})");
    auto page = openMePage();
    page->setTableStyle(PersonalViewController::kInfo);
    pull(*page, -60);
    run();
    EXPECT_EQ(me->avatarURL, "http://x/b.jpg");
    EXPECT_EQ(me->infoDic["238"], (kit::Value { { "2", 1 } }));

    // This reply has 238 but no 221. The states are replaced as a whole, the missing address
    // empties `avatarURL`, and entry 231, which was not asked for, stays as it was.
    fake.respond("*", kInfoQueryPath, R"({"retcode":1,"userinfo":{"238":{"2":2,"9":1}}})");
    pull(*page, -60);
    run();
    EXPECT_EQ(me->avatarURL, "");
    EXPECT_EQ(me->infoDic["238"], (kit::Value { { "2", 2 }, { "9", 1 } }));
    EXPECT_EQ(me->infoDic["231"], "hello");

    // A refused or failed refresh only ends the spinner.
    fake.respond("*", kInfoQueryPath, FakeReply::failure(kit::UrlErrorCode::NotConnectedToInternet));
    advance(3); // Past the photos page's tips.
    pull(*page, -60);
    run();
    EXPECT_FALSE(shownPage<PersonalInfoController>(*page).isRefreshing());
    EXPECT_EQ(shownTip(page.get()), "");
}

TEST_F(PersonalViewControllerTest, switchingPagesHandsTheTableOverAndLogsTheLabel)
{
    auto page = openMePage();
    auto table = page->tableView();
    EXPECT_EQ(page->tableStyle(), PersonalViewController::kPhotos);
    auto& header = *page->personalHeaderView();
    auto infoButton = driver.findByText(text("personal_info"));
    ASSERT_TRUE(infoButton);
    ASSERT_FALSE(driver.tap(infoButton).isError());
    EXPECT_EQ(page->tableStyle(), PersonalViewController::kInfo);
    EXPECT_TRUE(dynamic_cast<PersonalInfoController*>(table->dataSource().get()));
    auto notch = showing("personal_switch_notch");
    ASSERT_TRUE(notch);
    // The notch marks the chosen button, so it has to sit on that button's centre.
    EXPECT_DOUBLE_EQ(notch->frame().midX(), infoButton->frame().midX());
    header.switchBtnAction(1); // Logged again, nothing else.
    // Index 2 is the contacts, which have no pull spinner.
    header.switchBtnAction(2);
    EXPECT_FALSE(spinner(*page));
    // The three switches share the event id "4", the repeated one included; only the label tells
    // them apart.
    EXPECT_EQ(events(), (std::vector<std::string> { "4", "4", "4" }));
    std::vector<std::string> labels;
    for (const auto& entry : kit::services::UsageStatistics::shared().log()) {
        // The log also has other kinds of entries, so only the events are kept for the comparison.
        if (entry.kind == kit::services::StatisticsEntry::Kind::Event)
            labels.push_back(entry.label);
    }
    EXPECT_EQ(labels, (std::vector<std::string> { "点击资料", "点击资料", "点击往来" }));
}

TEST_F(PersonalViewControllerTest, goButtonsActOnlyWhileTheMePageIsAlone)
{
    // Set because the address of the activities page carries the member's sex.
    me->sex = "f";
    auto page = openMePage();
    auto& header = *page->personalHeaderView();
    auto activities = showing("personal_goBtn_activity");
    ASSERT_TRUE(activities);
    EXPECT_DOUBLE_EQ(activities->frame().minX(), 216);
    ASSERT_FALSE(driver.tap(activities).isError());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].screen, "ZMAdMobWebViewController");
    EXPECT_EQ(opened[0].title, text("more_activity"));
    // Unlike the profile query, this address takes the client and channel from the device: 31 and
    // 7 from the fixture.
    EXPECT_EQ(opened[0].url,
        ServiceHosts::shared().webHost + "/w/appm15/iphone/hdzq.jsp?uid=4242&sex=f&clientid=31&channelid=7&ver="
            + share().deviceInfo()->appVer + "&lang=en");
    EXPECT_FALSE(tabNavigation->isNavigationBarHidden());

    // Lets the push finish, so that the web page is on the stack when the next button is pressed.
    run();
    header.goBtnAction(1); // The web page is still on the stack.
    EXPECT_EQ(opened.size(), 1u);
    tabNavigation->popToRootViewControllerAnimated(false);
    run();
    header.goBtnAction(1);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1].screen, "GiftStoreViewController");
    // No member id is passed along, so the gift store opens for nobody in particular.
    EXPECT_EQ(opened[1].memberId, 0u);

    header.goSetAction(); // Settings open whatever is on the stack.
    EXPECT_EQ(opened.back().screen, "MoreSetViewController");
}

TEST_F(PersonalViewControllerTest, theCheckStripFollowsTheAvatarAddress)
{
    struct Case {
        const char* url;
        bool hasAvatar;
        bool strip;
    };
    // With an avatar set, an empty address or one containing `xxzgxz` means it still waits for
    // review; any other address shows no strip.
    const Case cases[] = {
        { "", true, true },
        { "http://x/xxzgxz_m.jpg", true, true },
        { "http://x/123.jpg", true, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        me->avatarURL = c.url;
        me->hasAvatar = c.hasAvatar;
        me->avatarImage = personalPicture(); // No download needed.
        openMePage();
        EXPECT_EQ(showsCheckStrip(), c.strip);
        // With the picture already in memory, opening the page must not fetch the avatar's
        // address.
        for (const auto& request : fake.requests())
            EXPECT_NE(request.url, c.url);
    }
}

TEST_F(PersonalViewControllerTest, anUploadedAvatarShowsTheStripAtOnce)
{
    me->avatarURL = "http://x/123.jpg";
    // The old and the new picture are separate objects, so the checks below can tell by pointer
    // which one the button shows.
    auto old = personalPicture();
    me->avatarImage = old;
    auto page = openMePage();
    auto& header = *page->personalHeaderView();
    ASSERT_FALSE(showsCheckStrip());

    fake.respond("POST", kPersonalUploadPath, FakeReply::failure(kit::UrlErrorCode::NotConnectedToInternet));
    auto photo = personalPicture();
    page->didPickAvatar(photo);
    // The new picture is on the button before any reply has come.
    EXPECT_EQ(header.avatarBtn()->imageForState(kit::ui::ControlState::Normal), photo);
    run();
    auto upload = fake.requestsTo(kPersonalUploadPath).at(0);
    EXPECT_NE(upload.body.find("name=\"type\"\r\n\r\navatar\r\n"), std::string::npos);
    // A network failure puts the old picture back, as nothing reached the server.
    EXPECT_EQ(header.avatarBtn()->imageForState(kit::ui::ControlState::Normal), old);
    EXPECT_NE(shownTip(page.get()), "");

    fake.respond("POST", kPersonalUploadPath, R"({"retcode":-2})");
    page->didPickAvatar(photo);
    run();
    EXPECT_EQ(shownTip(page.get()), text("photo_upload_err"));
    // After a refusal the button keeps the new picture, but the member's stored avatar stays the
    // old one and no strip appears.
    EXPECT_EQ(header.avatarBtn()->imageForState(kit::ui::ControlState::Normal), photo);
    EXPECT_EQ(me->avatarImage, old);
    EXPECT_FALSE(showsCheckStrip());

    fake.respond("POST", kPersonalUploadPath, R"({"retcode":1})");
    page->didPickAvatar(photo);
    run();
    EXPECT_EQ(shownTip(page.get()), text("photo_upload_ok"));
    // Only a success stores the picture. The address is emptied with it, and the empty address
    // together with `hasAvatar` is what shows the strip.
    EXPECT_EQ(me->avatarImage, photo);
    EXPECT_TRUE(me->hasAvatar);
    EXPECT_EQ(me->avatarURL, "");
    EXPECT_TRUE(showsCheckStrip());
    // One event per attempt, whatever the outcome.
    EXPECT_EQ(events(), (std::vector<std::string> { "PhotoUpload", "PhotoUpload", "PhotoUpload" }));
}

TEST_F(PersonalViewControllerTest, aMemberWithoutAvatarIsAskedForOneOnce)
{
    me->hasAvatar = false;
    auto page = openMePage();
    EXPECT_TRUE(driver.isAlertShown());
    ASSERT_TRUE(driver.findByText(text("photo_empty_avatar_tip")));
    ASSERT_FALSE(driver.pressAlertButton(text("photo_empty_avatar_cancel")).isError());
    run();
    // Stands for coming back to the page; the question was answered once and must not appear
    // again.
    page->viewWillAppear(false);
    EXPECT_FALSE(driver.isAlertShown());

    // A new page starts without the memory of the earlier question, so only `hasAvatar` keeps the
    // alert away here.
    me->hasAvatar = true;
    openMePage();
    EXPECT_FALSE(driver.isAlertShown());
}

TEST_F(PersonalViewControllerTest, aShownAdTakesTheBottomTwentyTwoPoints)
{
    std::shared_ptr<FakeBanner> banner;
    // Must be set before the page opens, since the page asks for its banner while opening. The
    // captured pointer lets the test reach the fake the page uses.
    SingleAdBanner::setFactory([&banner](SingleAdBanner::Settings settings) {
        EXPECT_EQ(settings.adPosition, 4);
        EXPECT_EQ(settings.admobType, SingleAdBanner::kTextMode);
        banner = std::make_shared<FakeBanner>();
        return banner;
    });
    auto page = openMePage();
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->starts, 1);
    const auto size = page->view()->bounds().size;
    // Called by hand, because the fake banner reports nothing by itself.
    page->adRequestFinished();
    EXPECT_EQ(page->tableView()->frame(), (kit::ui::Rect { 0, 0, size.width, size.height - 22 }));
    EXPECT_EQ(banner->m_view->frame(), (kit::ui::Rect { 0, size.height - 22, size.width, 22 }));
    // When the ad goes, the table gets back the full height of the page.
    page->adViewCanceled();
    EXPECT_EQ(page->tableView()->frame(), page->view()->bounds());
}

} // namespace zelmora::testing
