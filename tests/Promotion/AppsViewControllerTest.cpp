/*
 * Checks the list of sister apps from the server's reply to the drawn rows: which entries are
 * listed, how long the cached reply is used and which address a tap opens. Screens are pushed on a
 * real navigation controller against a scripted network, and rowsShown() reads names and icons
 * back from the recorded drawing commands. The age of the cache is its file's modification time,
 * which ageCache() sets against the test clock.
 */
#include "tests/Promotion/ShareTestSupport.h"

#include "Promotion/AppItemView.h"
#include "Promotion/AppsViewController.h"

#include "kit/foundation/FileManager.h"
#include "kit/ui/DrawingContext.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"

#include <filesystem>
#include <variant>

namespace zelmora::testing {

namespace {

// Entry 11 has the id that the request sends as clientid, so it is the client itself and gets no
// row. Entry 12 has an icon to load, and entry 15 has none.
constexpr const char* kList = R"json({"retcode":1,"info":{
    "11":{"app":"zelmora","name":"Zelmora","icon":"","download":"http://store.test/zelmora","description":"This app"},
    "12":{"app":"zmatch","name":"Match","icon":"http://icons.test/12.png","download":"http://store.test/match","description":"One a day"},
    "15":{"app":"zevents","name":"Events","icon":"","download":"javascript:alert(1)","description":"Parties"}}})json";

} // namespace

class AppsViewControllerTest : public ShareTest {
protected:
    AppsViewControllerTest() { kit::DispatchQueue::setInlineMode(true); }

    std::shared_ptr<AppsViewController> openList()
    {
        auto screen = AppsViewController::init();
        navigation->pushViewController(screen, false);
        run();
        return screen;
    }
    // Marks the cache as written `daysAgo` days before the clock's today.
    void ageCache(int daysAgo)
    {
        // The system stamps the file with real time while the test runs on its own clock, so even
        // "today" has to be set explicitly. One day back is exactly 86400 seconds, which lands on
        // the previous date at any hour. The file must already exist.
        auto when = std::chrono::system_clock::time_point(std::chrono::seconds(
            (long long)(platform.clock->wall()) - daysAgo * 86400LL));
        std::filesystem::last_write_time(AppsViewController::cacheFilePath(),
            std::filesystem::file_time_type::clock::from_sys(when));
    }
    size_t listRequests() const { return fake.requestsTo("/app.php").size(); }

    // Each row as the member sees it: the name drawn first and the icon's picture.
    struct Row {
        std::string name;
        std::string icon;
    };
    static std::vector<Row> rowsShown(AppsViewController& screen)
    {
        auto table = kit::testing::UiDriver(screen.view()).findByType<kit::ui::TableView>();
        std::vector<Row> rows;
        for (int row = 0; table && row < table->numberOfRowsInSection(0); ++row) {
            auto item = kit::testing::UiDriver(table->cellForRowAtIndexPath({ 0, row })).findByType<AppItemView>();
            Row shown;
            // A row without an item or a drawing still adds an empty Row, so indexes in the result
            // match the table's.
            if (const auto* drawn = item ? item->lastDrawing() : nullptr) {
                for (const auto& command : drawn->commands()) {
                    // The first text wins because the name is filled only while empty; for images
                    // the last one drawn wins.
                    if (const auto* text = std::get_if<kit::ui::draw::DrawText>(&command); text && shown.name.empty())
                        shown.name = text->text;
                    if (const auto* image = std::get_if<kit::ui::draw::DrawImage>(&command); image && image->image)
                        shown.icon = image->image->name();
                }
            }
            rows.push_back(shown);
        }
        return rows;
    }
};

TEST_F(AppsViewControllerTest, listSkipsTheClientItselfAndIsCachedForTheDay)
{
    fake.respond("GET", "/app.php", kList);
    fake.respond("GET", "/12.png", kit::testing::FakeReply::bytes(pngBytes(), "image/png"));
    auto first = openList();
    ASSERT_EQ(listRequests(), 1u);
    EXPECT_NE(fake.requestsTo("/app.php")[0].query.value_or("").find("action=client_req&fun=list&lang=en&clientid=11&channelid=1"),
        std::string::npos);
    auto rows = rowsShown(*first);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "Match");
    EXPECT_EQ(rows[1].name, "Events");
    // Reading the rows has asked the table for its cells; running the loop gives the icon time to
    // arrive before they are read again.
    run();
    EXPECT_NE(rowsShown(*first)[0].icon, "app_app") << "loaded for the row on screen";
    EXPECT_EQ(rowsShown(*first)[1].icon, "app_app") << "no address, the stand-in";

    ageCache(0);
    auto sameDay = openList();
    EXPECT_EQ(listRequests(), 1u);
    EXPECT_EQ(rowsShown(*sameDay).size(), 2u);

    // A cache from the day before is not used, so the count of requests goes from 1 to 2.
    ageCache(1);
    openList();
    EXPECT_EQ(listRequests(), 2u);
}

TEST_F(AppsViewControllerTest, replyWithoutInfoKeepsRowsAndCache)
{
    // Here info is an array instead of a dictionary. It gives no rows and writes no cache file, so
    // a useless reply is not kept for the day.
    fake.respond("GET", "/app.php", R"({"retcode":1,"info":[]})");
    auto screen = openList();
    EXPECT_TRUE(rowsShown(*screen).empty());
    EXPECT_FALSE(kit::FileManager::fileExists(AppsViewController::cacheFilePath()));
}

TEST_F(AppsViewControllerTest, tapOpensTheSchemeElseAWebDownloadAddress)
{
    struct Case {
        const char* scheme;
        const char* download;
        bool installed;
        std::optional<std::string> opened;
    };
    // An installed app opens by its scheme, otherwise the download address is used, but only if it
    // is a web address. The last scheme is marked as openable and still refused, which shows that
    // its form is checked and not just whether it can be opened.
    const Case cases[] = {
        { "zmatch", "http://store.test/match", true, "zmatch://zelmora.com/open?source=zelmora" },
        { "zmatch", "http://store.test/match", false, "http://store.test/match" },
        { "zmatch", "javascript:alert(1)", false, std::nullopt },
        { "evil://x?", "https://store.test/x", true, "https://store.test/x" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scheme + std::string(" ") + c.download);
        // Replaces the whole list in each round, so no scheme stays openable from the case before.
        kit::ui::Application::sharedApplication().setOpenableSchemes(c.installed ? std::vector<std::string> { c.scheme } : std::vector<std::string> {});
        AppInfo info;
        info.app = c.scheme;
        info.downloadURLString = c.download;
        EXPECT_EQ(AppsViewController::addressToOpen(info), c.opened);
    }
}

} // namespace zelmora::testing
