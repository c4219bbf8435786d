/*
 * Tests the overlay that serves a search field: a panel of hot keywords while the field is empty
 * or blank, a table of suggestions once it holds text. Typed text leads to a request, a scripted
 * reply and then rows; a chosen tag, a chosen row or the search button ends in a call to the
 * delegate. The field is passed into the overlay's methods, so the helpers report edits to it by
 * hand. Other tests check where the panel puts its tags and labels.
 */
#include "Search/SearchMaskViewController.h"
#include "Search/SearchItem.h"
#include "Search/SearchNameView.h"
#include "Search/SearchTableViewController.h"

#include "Handoff/SearchKeywordDelegate.h"
#include "tests/Search/SearchTestSupport.h"

#include "kit/foundation/Random.h"
#include "kit/net/UrlEscaping.h"
#include "kit/ui/Device.h"
#include "kit/ui/Label.h"
#include "kit/ui/SearchBar.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"

namespace zelmora::testing {
namespace {

using kit::testing::FakeReply;
using kit::testing::FakeRequest;
using kit::ui::Rect;

constexpr const char* kSuggestPath = "/geo/impressionSearch.php";

// Ids count from 1 and names from 0, so hotWords(3) gives rid "1" with "W0" up to rid "3" with
// "W2". None of them is marked to jump.
kit::Value hotWords(int count)
{
    kit::Value words = kit::Value::array();
    for (int index = 0; index < count; ++index)
        words.push_back(
            { { "rid", std::to_string(index + 1) }, { "name", "W" + std::to_string(index) }, { "jump", false } });
    return words;
}

class RecordingKeywords : public SearchKeywordDelegate {
public:
    void searchHotWordId(const std::string& id, const std::string& text) override
    {
        calls.push_back("hot " + id + " " + text);
    }
    void searchKeyWord(const std::string& text) override { calls.push_back("keyword " + text); }
    void searchWithSearchType(int type) override { calls.push_back("type " + std::to_string(type)); }
    std::vector<std::string> calls;
};

class SearchMaskViewControllerTest : public SearchScreensTest {
protected:
    SearchMaskViewControllerTest()
    {
        fake.respondWith([this](const FakeRequest& request) {
            if (request.path != kSuggestPath)
                return FakeReply::bytes("", "text/html", 404);
            // The script is looked up when the request arrives, so a test may add a reply after
            // opening the overlay. A keyword without a script gets the one suggestion "any".
            auto scripted = suggestions.find(typedKeyword(request));
            return scripted == suggestions.end() ? FakeReply::json(R"({"data":["any"]})") : scripted->second;
        });
    }

    void openOverlay(const kit::Value& words = hotWords(3))
    {
        overlay = SearchMaskViewController::initWithHotKeyWords(words);
        overlay->setDelegate(keywords);
        show(overlay);
        overlay->searchBarShouldBeginEditing(*bar);
    }

    void type(const std::string& text)
    {
        bar->setText(text);
        overlay->textDidChange(*bar, text);
        run();
    }

    // The keyword of a suggestion request, as the member typed it.
    static std::string typedKeyword(const FakeRequest& request)
    {
        // The query is unescaped as a whole and then cut between the two names; 9 is the length of
        // "&keyword=". Blanks are kept, so " ab" comes back with its leading space.
        auto query = kit::url::unescape(request.query.value_or("")).value_or("");
        auto start = query.find("&keyword=");
        auto end = query.find("&uid=");
        if (start == std::string::npos || end == std::string::npos || end < start)
            return "(none)";
        return query.substr(start + 9, end - start - 9);
    }

    std::vector<std::string> asked() const
    {
        std::vector<std::string> typed;
        for (const auto& request : fake.requestsTo(kSuggestPath))
            typed.push_back(typedKeyword(request));
        return typed;
    }

    std::shared_ptr<SearchNameView> panel() const
    {
        return kit::testing::UiDriver(overlay->view()).findByType<SearchNameView>();
    }
    std::shared_ptr<kit::ui::TableView> suggestionTable() const
    {
        return kit::testing::UiDriver(overlay->view()).findByType<kit::ui::TableView>();
    }
    // Whether the keyword panel shows rather than the suggestions.
    bool panelShown() const
    {
        bool shown = panel() != nullptr;
        // Exactly one of the two must be on screen, so each use also checks that the other is
        // gone.
        EXPECT_NE(shown, suggestionTable() != nullptr);
        return shown;
    }
    // The suggestions in the order the rows list them.
    std::vector<std::string> suggestionsShown() const
    {
        auto table = suggestionTable();
        std::vector<std::string> rows;
        // Rows are asked of the data source, so those outside the visible part count as well.
        // Without a table the list is empty.
        for (int row = 0; table && row < table->numberOfRowsInSection(0); ++row)
            rows.push_back(table->dataSource()->cellForRowAtIndexPath(*table, { 0, row })->textLabel()->text());
        return rows;
    }

    std::map<std::string, FakeReply> suggestions;
    std::shared_ptr<kit::ui::SearchBar> bar = kit::ui::SearchBar::create({ 0, 0, 210, 30 });
    std::shared_ptr<RecordingKeywords> keywords = std::make_shared<RecordingKeywords>();
    std::shared_ptr<SearchMaskViewController> overlay;
};

TEST_F(SearchMaskViewControllerTest, theGridSqueezesItsRowsOnlyOnA480PointScreen)
{
    struct Case {
        const char* name;
        kit::ui::DeviceConfiguration device;
        int slot;
        Rect frame;
    };
    // On the 480-point screen the heights are 0.8 of the base: 40 becomes 32 and 35 becomes 28. At
    // 568 points the same base grows by 568 / 480 instead, so 40 becomes about 47.3. Widths stay
    // at 100 on both. Slot 18 is past the grid and gets an empty rectangle.
    const Case cases[] = {
        { "3.5-inch slot 4", kit::ui::DeviceConfiguration::phone35Inch(), 4, { 110, 32, 100, 28 } },
        { "3.5-inch slot 14", kit::ui::DeviceConfiguration::phone35Inch(), 14, { 210, 112, 100, 28 } },
        { "4-inch slot 4", kit::ui::DeviceConfiguration::phone4Inch(), 4,
            { 110, 40 * 568.0 / 480, 100, 35 * 568.0 / 480 } },
        { "past the grid", kit::ui::DeviceConfiguration::phone4Inch(), 18, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kit::ui::Device::configure(c.device);
        auto placed = SearchNameView::InstantiationItem(c.slot);
        EXPECT_DOUBLE_EQ(placed.x(), c.frame.x());
        EXPECT_DOUBLE_EQ(placed.y(), c.frame.y());
        EXPECT_DOUBLE_EQ(placed.width(), c.frame.width());
        EXPECT_DOUBLE_EQ(placed.height(), c.frame.height());
    }
}

TEST_F(SearchMaskViewControllerTest, tagsFlyOffToThePanelsEdgesAndTwentyWordsShowEighteen)
{
    kit::ui::Device::configure(kit::ui::DeviceConfiguration::phone35Inch());
    auto panel = SearchNameView::create({ 0, 0, 320, 400 });
    // Tags leave past the edges of the 320 by 400 panel: slot 2 starts at x 320 and ends at y 0,
    // and slot 15 starts at y 400. Slot 18 has no place to fly to.
    EXPECT_EQ(panel->desdroyItem(2), (Rect { 320, -25, 100, 25 }));
    EXPECT_EQ(panel->desdroyItem(15), (Rect { -335, 400, 100, 25 }));
    EXPECT_EQ(panel->desdroyItem(18), Rect {});

    // ShowSearchItem makes a tag for each word, while showSearchItem below, with a small s, brings
    // the same tags back. Two of the twenty find no slot, hence the 18 that have a width.
    panel->ShowSearchItem(hotWords(20));
    auto items = panel->searchItems();
    ASSERT_EQ(items.size(), 20u);
    int seen = 0;
    for (const auto& item : items)
        seen += item->frame().width() > 0 ? 1 : 0;
    EXPECT_EQ(seen, 18);

    panel->hiddenSearchItem(true);
    EXPECT_TRUE(panel->isHidden());
    EXPECT_EQ(items[15]->frame(), panel->desdroyItem(15));
    panel->showSearchItem();
    EXPECT_FALSE(panel->isHidden());
    EXPECT_EQ(items[15]->frame(), SearchNameView::InstantiationItem(15));
}

TEST_F(SearchMaskViewControllerTest, labelsLandOnSeededSpotsInsideTheirTag)
{
    auto place = [](const std::string& title, uint64_t seed) {
        // The seeded source has to be in place before refurbish draws the label's spot. It is
        // installed for the whole process, so the test puts the default one back at its end.
        kit::Random::installSource(std::make_shared<kit::EngineRandomSource>(seed));
        auto item = SearchItem::create({ 0, 0, 100, 35 });
        item->setTitle(title);
        item->refurbish();
        auto label = kit::testing::UiDriver(item).findByType<kit::ui::Label>();
        return std::pair(label->frame(), label->font());
    };
    auto [first, font] = place("Tea", 7);
    EXPECT_EQ(place("Tea", 7).first, first) << "the same seed, the same spot";
    EXPECT_TRUE(font.bold);
    EXPECT_LT(first.width(), 100);
    EXPECT_GE(first.x(), 0);
    EXPECT_LE(first.x() + first.width(), 100);
    EXPECT_LE(first.y() + first.height(), 35);
    EXPECT_EQ(first.x(), std::floor(first.x())) << "whole points";

    // A title too long for the 100-point tag drops to 12-point Arial instead of running over the
    // edge.
    auto [wide, narrowFont] = place("An extremely long keyword", 7);
    EXPECT_EQ(narrowFont.name, "Arial");
    EXPECT_DOUBLE_EQ(narrowFont.pointSize, 12);
    EXPECT_LE(wide.x() + wide.width(), 100);
    kit::Random::installDefaultSource();
}

TEST_F(SearchMaskViewControllerTest, blanksKeepThePanelAndTypedTextAsksForSuggestionsAsTyped)
{
    openOverlay();
    EXPECT_TRUE(panelShown());
    type("  ");
    EXPECT_TRUE(panelShown());
    EXPECT_TRUE(asked().empty());

    // The leading blank goes out in the request as typed, but the search button passes on the
    // trimmed "ab". Only the start of the query is compared, up to the name of the device id.
    type(" ab");
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(asked(), (std::vector<std::string> { " ab" }));
    auto query = kit::url::unescape(fake.requestsTo(kSuggestPath).at(0).query.value_or("")).value_or("");
    EXPECT_EQ(query.rfind("fun=keywordlenovo&keyword= ab&uid=4242&token=t1&clientid=11&deviceid=", 0), 0u) << query;
    EXPECT_EQ(suggestionsShown(), (std::vector<std::string> { "any" }));
    overlay->searchBarSearchButtonClicked(*bar);
    EXPECT_EQ(keywords->calls, (std::vector<std::string> { "keyword ab" }));

    type("");
    EXPECT_TRUE(panelShown());
}

TEST_F(SearchMaskViewControllerTest, aLateReplyForEarlierTextIsDroppedAndAReplyWithoutDataEmptiesTheList)
{
    // The reply to "a" is held back by 1 and the reply to "ab" is not, so advance(2) brings the
    // older answer in last. The newer suggestions have to stand.
    suggestions["a"] = FakeReply::json(R"({"data":["apple"]})").after(1);
    suggestions["ab"] = FakeReply::json(R"({"data":["abba","abbey"]})");
    openOverlay();
    type("a");
    type("ab");
    advance(2);
    EXPECT_EQ(suggestionsShown(), (std::vector<std::string> { "abba", "abbey" }));

    overlay->didSelectRowAtIndexPath(*suggestionTable(), { 0, 1 });
    EXPECT_EQ(bar->text(), "abbey");
    EXPECT_EQ(keywords->calls, (std::vector<std::string> { "keyword abbey" }));

    suggestions["abc"] = FakeReply::json(R"({})");
    type("abc");
    EXPECT_TRUE(suggestionsShown().empty());
    suggestions["abcd"] = FakeReply::failure(kit::UrlErrorCode::NotConnectedToInternet);
    type("abcd");
    EXPECT_FALSE(shownTip(overlay.get()).empty()) << "the failure is told";
}

TEST_F(SearchMaskViewControllerTest, aHotKeywordSearchesByIdOrByTypeAndFillsTheField)
{
    struct Case {
        const char* rid;
        bool jump;
        std::vector<std::string> calls;
        const char* field;
    };
    // With jump set the id picks a search type: 31 gives 2, 29 gives 3 and 30 gives 1. Id 40 has
    // no type, so it fills the field but calls nothing, and an empty id does neither.
    const Case cases[] = {
        { "12", false, { "hot 12 Tea" }, "Tea" },
        { "31", true, { "type 2" }, "Tea" },
        { "29", true, { "type 3" }, "Tea" },
        { "30", true, { "type 1" }, "Tea" },
        { "40", true, {}, "Tea" },
        { "", false, {}, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rid);
        bar->setText("");
        keywords->calls.clear();
        openOverlay();
        overlay->searchItemSelectedWithRid(c.rid, "Tea", c.jump);
        EXPECT_EQ(keywords->calls, c.calls);
        EXPECT_EQ(bar->text(), c.field);
    }
}

TEST_F(SearchMaskViewControllerTest, theTabLaysTheOverlayOverItselfAndOpensTheChosenResults)
{
    // The tab gets its hot keywords from this address, so the reply has to be ready before the tab
    // is shown.
    fake.respond("*", "/geo/impressionSearchNew.php",
        R"({"retcode":1,"data":[{"rid":"31","name":"Nearby","pic":"","jump":true}]})");
    auto tab = SearchTableViewController::create();
    show(tab);
    auto searchBar = driver.findByType<kit::ui::SearchBar>();
    ASSERT_TRUE(searchBar);
    tab->searchBarShouldBeginEditing(*searchBar);
    auto shownPanel = kit::testing::UiDriver(tab->view()).findByType<SearchNameView>(); // Over the tab.
    ASSERT_TRUE(shownPanel);
    auto items = shownPanel->searchItems();
    ASSERT_EQ(items.size(), 1u);
    // Id 31 with jump leads to "type 2" as in the test above, this time through a tag on the
    // panel: the result screen is opened and receives the call.
    items[0]->touchesEnded({}, nullptr);
    run();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0]->request.screen, "SearchResultViewController");
    EXPECT_EQ(opened[0]->calls, (std::vector<std::string> { "type 2" }));

    tab->searchBarCancelButtonClicked(*searchBar);
    EXPECT_FALSE(kit::testing::UiDriver(tab->view()).findByType<SearchNameView>());
    EXPECT_FALSE(ScreenRegistry::shared().makeScreen(ScreenRequest("SearchMaskViewController")))
        << "the overlay is no screen of its own";
}

} // namespace
} // namespace zelmora::testing
