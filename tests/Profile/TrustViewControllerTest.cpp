/*
 * Tests the trust page from its reply to the drawn radar chart. The fixture hands the prepared
 * replies to the fake network, has the screen registry make the page for a member number and
 * pushes it. The reply becomes one ordered list of scores, which feeds the rows on the member's
 * own page and the chart's axes, while another member's page has the chart without rows. Parsing,
 * jump codes and chart geometry are also checked directly, without opening a page.
 */
#include "Profile/TrustViewController.h"

#include "Profile/SpiderView.h"
#include "Profile/TrustHeaderView.h"
#include "tests/Common/EmptyContentTestSupport.h"
#include "tests/Profile/ProfilePageTestSupport.h"

#include "kit/foundation/Format.h"
#include "kit/media/Path.h"
#include "kit/ui/DrawingContext.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"

#include <cmath>
#include <numbers>

using kit::testing::FakeReply;

namespace zelmora::testing {
namespace {

constexpr const char* kTrustPath = "/mobile/get_kaopu.php";

std::string trustReply(double reply, double certify, double read, double complete, double photo)
{
    // The arguments follow the order of the fields in the text, which is not that of the
    // parameters: read comes before certify here. The filter score is fixed at 100 and the account
    // score at 90.
    return kit::format(R"({"retcode":1,"data":{"score":81.5,"beat":64.4,"msg":{"filter":100,"reply":%f,"read":%f},)"
                       R"("account":{"score":90},"profile":{"certify":%f,"complete":%f,"photo":%f}}})",
        reply, read, certify, complete, photo);
}

// The row titles of the score groups `names`, as the page writes them before each score.
std::vector<std::string> titles(const std::vector<std::string>& names)
{
    std::vector<std::string> list;
    for (const auto& name : names)
        list.push_back(kit::localized("trust_" + name));
    return list;
}

} // namespace

class TrustViewControllerTest : public ProfilePageTest {
protected:
    std::shared_ptr<TrustViewController> openTrust(uint32_t uid)
    {
        // Clearing first makes the recorded queries belong to this page alone and lets a test
        // change a reply between two openings.
        fake.clear();
        for (const auto& [path, reply] : replies)
            fake.respond("*", path, reply);
        ScreenRequest request("TrustViewController");
        request.memberId = uid;
        auto page = std::dynamic_pointer_cast<TrustViewController>(ScreenRegistry::shared().makeScreen(request));
        navigation->pushViewController(page, false);
        run();
        return page;
    }
    std::shared_ptr<kit::ui::TableView> table() const { return driver.findByType<kit::ui::TableView>(); }
    // The title of each row, without its score.
    std::vector<std::string> rowTitles() const
    {
        std::vector<std::string> list;
        auto shown = table();
        // Without a table the list stays empty, so a page that shows no table compares equal to
        // one with no rows.
        for (int row = 0; shown && row < shown->numberOfRowsInSection(0); ++row) {
            auto cell = shown->cellForRowAtIndexPath({ 0, row });
            const auto label = cell ? cell->textLabel()->text() : std::string("no cell");
            // The score follows the last space, so a label ending in " 80%" loses just that part;
            // a label without any space is kept whole.
            list.push_back(label.substr(0, label.rfind(' ')));
        }
        return list;
    }
};

TEST_F(TrustViewControllerTest, theReplyGivesSevenScoresAndRowsOnTheOwnPageOnly)
{
    auto reply = TrustReply::read(*kit::parseJson(trustReply(80, 100, 20, 99.5, 0)));
    EXPECT_EQ(reply.score, 81.5);
    EXPECT_EQ(reply.beat, 64.4);
    // The entries come from three groups of the reply but stand in the fixed order of the chart's
    // axes, not in the order of the text.
    EXPECT_EQ(reply.trustAry, (std::vector<TrustReply::Entry> { { "filter", 100 }, { "score", 90 }, { "reply", 80 },
                                  { "certify", 100 }, { "read", 20 }, { "complete", 99.5 }, { "photo", 0 } }));

    replies[kTrustPath] = FakeReply::json(trustReply(80, 100, 20, 99.5, 0));
    auto own = openTrust(kMe);
    EXPECT_EQ(queriesTo(kTrustPath), std::vector<std::string> { "uid=4242&token=t1&toid=4242" });
    EXPECT_EQ(own->title(), text("trust_title_me"));
    // A row appears for a score below 100: certify at 100 is left out, complete at 99.5 stays. The
    // account score of 90 gets no row even so.
    EXPECT_EQ(rowTitles(), titles({ "reply", "read", "complete", "photo" }));
    EXPECT_EQ(placeholderText(*own), "(hidden)");
    auto chart = driver.findByType<TrustHeaderView>();
    ASSERT_TRUE(chart);
    EXPECT_EQ(chart->frame().size.height, 345);
    auto cell = table()->cellForRowAtIndexPath({ 0, 0 });
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->textLabel()->text(), text("trust_reply") + " 80%");
    EXPECT_EQ(cell->detailTextLabel()->text(), text("trust_reply_go"));

    // In the query uid is the signed-in member and toid the one looked at, so the two differ on
    // this page.
    auto theirs = openTrust(kThem);
    EXPECT_EQ(queriesTo(kTrustPath), std::vector<std::string> { "uid=4242&token=t1&toid=77" });
    EXPECT_EQ(theirs->title(), text("trust_header")) << "no nickname known: no \"of\" left hanging";
    EXPECT_TRUE(rowTitles().empty());
    EXPECT_TRUE(driver.findByType<TrustHeaderView>()) << "another member's page shows the chart";
    EXPECT_EQ(placeholderText(*theirs), "(hidden)");
}

TEST_F(TrustViewControllerTest, fullScoresFailuresAndMissingGroups)
{
    struct Case {
        const char* name;
        FakeReply reply;
        std::vector<std::string> rows;
        std::string tip;
        std::string alert;
    };
    // Missing groups count as scores below 100, so all five rows appear, certify included. A
    // refusal and a network failure give no rows but a placeholder text and a tip.
    const Case cases[] = {
        { "all full", FakeReply::json(trustReply(100, 100, 100, 100, 100)), {}, "(hidden)", "" },
        { "refused", FakeReply::json(R"({"retcode":0})"), {}, text("get_trust_err"), text("get_trust_err") },
        { "groups missing", FakeReply::json(R"({"retcode":1,"data":{}})"),
            { "reply", "certify", "read", "complete", "photo" }, "(hidden)", "" },
        { "network", FakeReply::failure(kit::UrlErrorCode::NotConnectedToInternet), {}, text("connect_err_list"), "*" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        replies[kTrustPath] = c.reply;
        auto page = openTrust(kMe);
        EXPECT_EQ(rowTitles(), titles(c.rows));
        EXPECT_EQ(placeholderText(*page), c.tip);
        // "*" accepts any tip that is not empty, where the exact words are not this test's
        // concern.
        if (c.alert == "*")
            EXPECT_FALSE(shownTip(page.get()).empty());
        else
            EXPECT_EQ(shownTip(page.get()), c.alert);
        // The page is left and its tip given two seconds to go, so that the next case does not
        // read the old one.
        navigation->popToRootViewControllerAnimated(false);
        advance(2);
    }
}

TEST_F(TrustViewControllerTest, rowsJumpToWhereTheScoreGrows)
{
    for (auto [entry, code] : std::vector<std::pair<std::string, int>> {
             { "reply", 102 }, { "certify", 414 }, { "read", 102 }, { "complete", 405 }, { "photo", 602 } })
        EXPECT_EQ(TrustViewController::jumpCodeFor(entry), code) << entry;

    // Certify and photo alone are below 100, so the second row, index 1, is photo and jumps to
    // 602.
    replies[kTrustPath] = FakeReply::json(trustReply(100, 50, 100, 100, 10));
    openTrust(kMe);
    ASSERT_EQ(rowTitles(), titles({ "certify", "photo" }));
    ASSERT_FALSE(driver.selectRow(table(), { 0, 1 }).isError());
    EXPECT_EQ(frame->jumpCodes(), std::vector<int> { 602 });
}

TEST_F(TrustViewControllerTest, theRadarChartGeometry)
{
    std::vector<TrustReply::Entry> scores { { "filter", 100 }, { "score", 0 }, { "reply", 50 }, { "certify", 0 },
        { "read", 0 }, { "complete", 0 }, { "photo", 0 } };
    // Half of 320 by 243 puts the chart's centre at 160, 121.5. Seven scores make seven axes, 2π/7
    // apart.
    auto spider = SpiderView::initWithFrame({ 0, 0, 320, 243 }, scores);
    const double step = 2 * std::numbers::pi / 7;
    const kit::ui::Point centre { 160, 121.5 };
    // The first argument picks the score and the second gives the angle, measured clockwise from
    // straight up. Axis 2 holds 50, and 50% of the full radius of 75 is 37.5.
    auto point = spider->perPointWithI(2, 2 * step);
    EXPECT_NEAR(std::hypot(point.x - centre.x, point.y - centre.y), 37.5, 1e-9) << "on the inner ring";
    EXPECT_NEAR(point.x, centre.x + 37.5 * std::sin(2 * step + 0.02), 1e-9);
    EXPECT_NEAR(point.y, centre.y - 37.5 * std::cos(2 * step + 0.02), 1e-9);
    auto top = spider->perPointWithI(0, 0);
    EXPECT_NEAR(top.x, centre.x + 75 * std::sin(0.02), 1e-9) << "axis 0 points up, turned 0.02 rad";
    EXPECT_NEAR(top.y, centre.y - 75 * std::cos(0.02), 1e-9);
    // Index 9 has no score; its radius is taken as zero, so the point falls on the centre instead
    // of reading past the list.
    auto beyond = spider->perPointWithI(9, 1);
    EXPECT_NEAR(beyond.x, centre.x, 1e-9);
    EXPECT_NEAR(beyond.y, centre.y, 1e-9);
    // Labels stand outside the outer ring at a distance that depends on the axis: 20 points beyond
    // the radius of 75 at the top, 36 on axes 2 and 5, 28 on axis 3.
    EXPECT_EQ(SpiderView::labelRadius(0), 95);
    EXPECT_EQ(SpiderView::labelRadius(2), 111);
    EXPECT_EQ(SpiderView::labelRadius(5), 111);
    EXPECT_EQ(SpiderView::labelRadius(3), 103);

    kit::ui::DrawingContext context;
    // Drawing goes into a recorded list of commands, so the shapes can be counted by kind without
    // painting pixels.
    spider->draw(context);
    int polygons = 0, axes = 0, texts = 0;
    for (const auto& command : context.drawingCommands()) {
        if (const auto* fill = std::get_if<kit::ui::draw::FillPath>(&command)) {
            ++polygons;
            EXPECT_EQ(fill->color, kit::ui::Color::rgb255(81, 160, 240));
        } else if (std::holds_alternative<kit::ui::draw::StrokePath>(command)) {
            ++axes;
        } else if (std::holds_alternative<kit::ui::draw::DrawText>(command)) {
            ++texts;
        }
    }
    EXPECT_EQ(polygons, 1);
    EXPECT_EQ(axes, 2 + 7) << "two rings and seven axes";
    EXPECT_EQ(texts, 14) << "a name and a value per axis";

    // An empty list must draw nothing at all, not even the rings, and must not divide the circle
    // by zero axes.
    kit::ui::DrawingContext empty;
    SpiderView::initWithFrame({ 0, 0, 320, 243 }, {})->draw(empty);
    EXPECT_TRUE(empty.drawingCommands().empty());
}

} // namespace zelmora::testing
