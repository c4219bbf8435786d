/*
 * Checks the impression page from its two requests to the screens it opens. The cases that open
 * the page answer /app.php from a fake transport, put the page into a navigation controller and
 * read bubbles, dots and tips back through the UI driver. Recording screens stand under the names
 * the page asks the registry for, so what it hands over on a tap can be compared. The paging and
 * colour rules are checked on the scroll view itself, without a page. Replies and device settings
 * have to be in place before open(), which runs the loop until idle.
 */
#include "tests/Fate/FateTestSupport.h"

#include "Common/ImpressPageControl.h"
#include "Fate/ImpressScrollView.h"
#include "Fate/ImpressView.h"
#include "Fate/ImpressViewController.h"
#include "Handoff/ImpressSearchScreen.h"
#include "Modal/DeviceInfo.h"
#include "Modal/UserInfo.h"

#include "kit/foundation/FileManager.h"
#include "kit/foundation/Format.h"
#include "kit/ui/Device.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ScrollView.h"

#include <ctime>

namespace zelmora::testing {

namespace {

// The members-by-impression list as the page opens it: what it was told.
class RecordingImpressSearch : public kit::ui::ViewController, public ImpressSearchScreen {
public:
    void setStrLanguage(std::string value) override { language = std::move(value); }
    void setImpressAry(kit::Value value) override { tags = std::move(value); }
    void setImpressId(int value) override { impressId = value; }
    void setTitleStr(std::string value) override { title = std::move(value); }

    std::string language;
    kit::Value tags;
    // Starts at -1, an id that no reply here uses, so a value that was never handed over fails the
    // comparison.
    int impressId = -1;
    std::string title;
};

class OpenedProfile : public kit::ui::ViewController {
public:
    explicit OpenedProfile(ScreenRequest asked)
        : request(std::move(asked))
    {
    }
    ScreenRequest request;
};

// Builds a successful title reply with ids 1 to count; the comma goes before each tag but the
// first. The field "extra" lets a test see that keys beyond id and desc survive the way through
// the cache file.
std::string tags(int count)
{
    std::string list;
    for (int id = 1; id <= count; ++id)
        list += (id > 1 ? "," : "") + kit::format(R"({"id":%d,"desc":"Tag %d","extra":"kept"})", id, id);
    return R"({"retcode":1,"title":[)" + list + "]}";
}

} // namespace

// Calling open() again replaces the page and its navigation but leaves the shared data and the
// cache files alone, so it acts as a second visit.
class ImpressViewControllerTest : public FateTest {
protected:
    ImpressViewControllerTest()
    {
        // The cache is fresh by the file's date, which the file system takes from the real clock.
        platform.clock->setWall(double(std::time(nullptr)));
        // Both factories keep the screen they made last in the fixture, so a test can read what
        // the page opened and null still means that nothing was.
        ScreenRegistry::shared().registerScreen("ImpressSearchViewController", [this](const ScreenRequest&) {
            search = std::make_shared<RecordingImpressSearch>();
            return search;
        });
        ScreenRegistry::shared().registerScreen("UserInfoViewController", [this](const ScreenRequest& request) {
            profile = std::make_shared<OpenedProfile>(request);
            return profile;
        });
    }

    // The final run delivers replies that are due at once; a reply given a delay arrives only
    // after advance().
    void open()
    {
        page = std::dynamic_pointer_cast<ImpressViewController>(
            ScreenRegistry::shared().makeScreen(ScreenRequest("ImpressViewController")));
        ASSERT_TRUE(page);
        navigation = kit::ui::NavigationController::create(page);
        appDelegate->m_window->setRootViewController(navigation);
        run();
    }
    std::shared_ptr<ImpressPageControl> dots() const { return driver.findByType<ImpressPageControl>(); }
    std::shared_ptr<ImpressScrollView> bubbles() const { return driver.findByType<ImpressScrollView>(); }
    // The pager the bubbles lie in.
    std::shared_ptr<kit::ui::ScrollView> pager() const
    {
        return std::dynamic_pointer_cast<kit::ui::ScrollView>(bubbles()->superview());
    }
    // The member a tap on a sample's slot opens; the sample view hands its touches to the page.
    std::shared_ptr<UserInfo> openSample(int slot)
    {
        auto samples = driver.findByType<ImpressView>();
        if (!samples)
            return nullptr;
        // Cleared first, or a slot that opens nothing would return the member of the slot before
        // it.
        profile.reset();
        // The slot travels in the view's clickedTag, so it is set before the page is told of the
        // touch.
        samples->clickedTag = slot;
        page->touchScrollViewClicked(*samples);
        run();
        if (!profile)
            return nullptr;
        // Goes back to the page for the next slot. The profile pointer outlives the pop, so its
        // request can still be read afterwards.
        navigation->popViewControllerAnimated(false);
        run();
        return profile->request.member;
    }
    size_t titleRequests() const
    {
        // Samples and titles share one path, so requests are told apart by their query; each match
        // adds one.
        size_t count = 0;
        for (const auto& query : queriesTo("/app.php"))
            count += query.find("fun=title") != std::string::npos;
        return count;
    }

    std::shared_ptr<ImpressViewController> page;
    std::shared_ptr<kit::ui::NavigationController> navigation;
    std::shared_ptr<RecordingImpressSearch> search;
    std::shared_ptr<OpenedProfile> profile;
};

TEST_F(ImpressViewControllerTest, pagesHoldThreeTagsARowAndTheLastPageWhatIsLeft)
{
    // Four rows of three hold 12 tags, so a thirteenth needs a second page, while six rows hold
    // 18.
    EXPECT_EQ(ImpressScrollView::pagesFor(13, 4), 2);
    EXPECT_EQ(ImpressScrollView::pagesFor(12, 4), 1);
    EXPECT_EQ(ImpressScrollView::pagesFor(13, 6), 1);
    EXPECT_EQ(ImpressScrollView::pagesFor(1, 6), 1);
    struct Case {
        int index, rowCount;
        kit::ui::Rect rect;
    };
    // Columns lie 103 apart from x = 10 and rows 42 apart from y = 0. Index 4 is column 1, row 1:
    // 10 + 103 = 113 and 42. With four rows index 12 opens the second page at 320 + 10 = 330; with
    // six it stays on the first, in row 4 at 4 * 42 = 168.
    for (auto c :
        { Case { 0, 4, { 10, 0, 93, 27 } }, Case { 4, 4, { 113, 42, 93, 27 } }, Case { 11, 4, { 216, 126, 93, 27 } },
            Case { 12, 4, { 330, 0, 93, 27 } }, Case { 12, 6, { 10, 168, 93, 27 } } })
        EXPECT_EQ(ImpressScrollView::bubbleRect(c.index, c.rowCount), c.rect) << c.index << "/" << c.rowCount;
}

TEST_F(ImpressViewControllerTest, tagIdsColourTheirBubblesInACycleOfTwelve)
{
    // Indexed by id - 1. Twelve entries make one turn, and the thirteenth equals the first because
    // id 13 wraps round to id 1.
    const char* pictures[] = { "firstImpress_blue", "firstImpress_green", "firstImpress_pink", "firstImpress_pink",
        "firstImpress_blue", "firstImpress_green", "firstImpress_green", "firstImpress_pink", "firstImpress_blue",
        "firstImpress_blue", "firstImpress_green", "firstImpress_pink", "firstImpress_blue" };
    for (int id = 1; id <= 13; ++id)
        EXPECT_STREQ(ImpressScrollView::bubbleFor(id)->picture, pictures[id - 1]) << id;
    EXPECT_FALSE(ImpressScrollView::bubbleFor(0));

    auto view = ImpressScrollView::create({ 0, 0, 320, 300 });
    // The order matters: id 0 has no bubble of its own, so it comes second, after a tag whose
    // colour it can keep.
    view->setImpressAry(kit::Value::parse(R"([{"id":2,"desc":"Green"},{"id":0,"desc":"Unnamed"}])"));
    kit::testing::UiDriver shown(view);
    const auto green = kit::ui::Color::rgb255(77, 122, 41);
    for (const char* word : { "Green", "Unnamed" }) {
        auto label = std::dynamic_pointer_cast<kit::ui::Label>(shown.findByText(word));
        ASSERT_TRUE(label) << word;
        EXPECT_EQ(label->textColor(), green) << word << ": a tag without a colour keeps the one before";
    }
}

TEST_F(ImpressViewControllerTest, thirteenTagsOnTheTallScreenMakeOnePageAndATapOpensTheirMembers)
{
    // Picks the reply by query, as both requests use one path. The second sample has neither impid
    // nor desc, to show what the page fills in.
    fake.respondWith([](const kit::testing::FakeRequest& request) {
        const auto query = request.query.value_or("");
        if (query.find("fun=title") != std::string::npos)
            return kit::testing::FakeReply::json(tags(13));
        return kit::testing::FakeReply::json(
            R"({"retcode":1,"list":[{"uid":31,"avatar":"","impid":"4","desc":"Witty"},{"uid":32,"avatar":""}]})");
    });
    open();
    const auto queries = queriesTo("/app.php");
    ASSERT_EQ(queries.size(), 2u);
    EXPECT_EQ(queries[0], "action=impress&fun=spshow&uid=4242&token=t1&lang=en");
    EXPECT_EQ(queries[1], "action=impress&fun=title&uid=4242&token=t1&lang=en");

    // Thirteen tags fill four rows and begin a fifth, which the six rows of this screen take
    // without a second page.
    EXPECT_EQ(dots()->numberOfPages(), 1);
    EXPECT_EQ(pager()->contentSize().width, pager()->bounds().width());
    EXPECT_EQ(bubbles()->frameAry.size(), 13u);
    EXPECT_EQ(bubbles()->frameAry.back(), (kit::ui::Rect { 10, 168, 93, 27 })) << "six rows";

    ASSERT_FALSE(driver.tapText("Tag 5").isError());
    ASSERT_TRUE(search);
    EXPECT_EQ(search->impressId, 5);
    EXPECT_EQ(search->title, "Tag 5");
    EXPECT_EQ(search->language, "en");
    // The search screen gets the whole list, not just the tapped tag.
    EXPECT_EQ(search->tags.size(), 13u);
    EXPECT_EQ(navigation->topViewController(), search);

    navigation->popViewControllerAnimated(false);
    run();
    auto first = openSample(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(profile->request.comeFrom, 509u);
    EXPECT_EQ(first->uid, 31u);
    EXPECT_EQ(first->extData, "Witty");
    EXPECT_EQ(first->arrayImpress, kit::Value::array({ "4" }));
    auto second = openSample(1);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->uid, 32u);
    EXPECT_EQ(second->arrayImpress, kit::Value::array({ "0" })) << "no impid reads as \"0\"";
    // The reply names two members, so these slots still open a profile, but with uid 0.
    for (int slot : { 2, 3 }) {
        auto empty = openSample(slot);
        ASSERT_TRUE(empty) << slot;
        EXPECT_EQ(empty->uid, 0u) << "a slot the reply left empty";
    }
}

TEST_F(ImpressViewControllerTest, theShortScreenPagesThirteenTagsOnTwoPages)
{
    // Set before open() so the bubbles are laid out for this screen: four rows take 12 tags and
    // the last one moves to x = 330.
    kit::ui::Device::configure(kit::ui::DeviceConfiguration::phone35Inch());
    // This answers the samples request too, which then gets a reply without a list.
    fake.respond("GET", "/app.php", tags(13));
    open();
    EXPECT_EQ(dots()->numberOfPages(), 2);
    EXPECT_EQ(pager()->contentSize().width, 2 * pager()->bounds().width());
    EXPECT_EQ(bubbles()->frameAry.back(), (kit::ui::Rect { 330, 0, 93, 27 })) << "four rows";

    ASSERT_TRUE(driver.drag(pager(), { { 0, 0 }, { 320, 0 } }));
    advance(1);
    EXPECT_EQ(dots()->currentPage(), 1);
}

TEST_F(ImpressViewControllerTest, theTagListIsAskedOnceADayPerSexAndLanguage)
{
    fake.respond("GET", "/app.php", tags(3));
    open();
    open();
    EXPECT_EQ(titleRequests(), 1u) << "the second visit reads the day's file";
    ASSERT_TRUE(driver.tapText("Tag 1"));
    ASSERT_TRUE(search);
    EXPECT_EQ(search->tags.size(), 3u);
    EXPECT_EQ(search->tags[0]["extra"], "kept");

    // Language and sex are both part of the file's name, so changing either one misses the files
    // written so far and costs one more request.
    share().deviceInfo()->appLang = "de";
    open();
    EXPECT_EQ(titleRequests(), 2u);
    member->sex = "f";
    open();
    EXPECT_EQ(titleRequests(), 3u);

    auto cache = ImpressViewController::cachePath("f", "de");
    ASSERT_TRUE(cache);
    EXPECT_EQ(cache->filename(), "Zelmora_impressLists_f_de");
    EXPECT_FALSE(ImpressViewController::cachePath("m", "../x")) << "a name that would leave the folder";

    // Yesterday's file is not fresh.
    platform.clock->setWall(double(std::time(nullptr)) + 86400);
    // Sex and language are those of the third request, so only the age of the file can cause the
    // fourth.
    open();
    EXPECT_EQ(titleRequests(), 4u);
}

TEST_F(ImpressViewControllerTest, anEmptyTagListChangesNothingAndAFailureIsToldOnceBothAreDone)
{
    // The titles come at once and the refused samples a second later, which leaves a moment with
    // one request done and one open.
    fake.respondWith([](const kit::testing::FakeRequest& request) {
        if (request.query.value_or("").find("fun=title") != std::string::npos)
            return kit::testing::FakeReply::json(R"({"retcode":1,"title":[]})");
        return kit::testing::FakeReply::json(R"({"retcode":0})").after(1);
    });
    open();
    EXPECT_EQ(dots()->numberOfPages(), 0);
    // An empty list must not be stored, or the page would stay without tags for the rest of the
    // day. The path can be dereferenced because "m" and "en" form a valid name.
    EXPECT_FALSE(ImpressViewController::freshCache(*ImpressViewController::cachePath("m", "en")));
    EXPECT_EQ(shownTip(page.get()), text("connect_loading")) << "the samples are still on their way";
    advance(1);
    EXPECT_EQ(shownTip(page.get()), text("impress_get_failed"));
}

} // namespace zelmora::testing
