/*
 * Draws a member's summary in one style after another and compares the result with a list of
 * expected lines of text. Small helpers write those lines in the form the drawing is reported in:
 * the kind, the content, the position, then font or size and colour. A test changes the fixture's
 * member, highlight or tags and calls render, which makes a new view from their current values, so
 * changes add up from one check to the next within a test. Mostly whole lists are compared, so the
 * order of drawing counts and an extra element fails too.
 */
#include "Custom/UserInfoView.h"

#include "Modal/UserInfo.h"
#include "kit/foundation/Localized.h"
#include "kit/media/Image.h"
#include "kit/media/TextMeasurer.h"
#include "tests/Common/ShareDataFixture.h"
#include "tests/Custom/UserInfoViewTestSupport.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace zelmora {
namespace {

using kit::ui::Font;
using testing::fontText;
using testing::number;

// An avatar at 10,10 becomes "image image_loading_m.png 10,10 55x67".
std::string image(const std::string& name, double x, double y, double w, double h)
{
    return "image " + name + " " + number(x) + "," + number(y) + " " + number(w) + "x" + number(h);
}

// The quotes make spaces at the ends of a text count, such as the one style 7 leaves after the
// education.
std::string text(const std::string& t, double x, double y, const Font& font, const char* colour)
{
    return "text \"" + t + "\" " + number(x) + "," + number(y) + " " + fontText(font) + " " + colour;
}

// Grey is the plain colour of a 12-point line; highlighted lines are expected with "#FFFFFF"
// instead.
std::string line(const std::string& t, double x, double y, const char* colour = "#656565")
{
    return text(t, x, y, Font::systemFont(12), colour);
}

std::string name(const std::string& t, double x, double y, const char* colour = "#333333")
{
    return text(t, x, y, Font::boldSystemFont(17), colour);
}

// The default picture is the one drawn for a member without an avatar image. The size is the same
// in all styles tested here; only the position differs.
std::string avatar(double x, double y, const char* picture = "image_loading_m.png") { return image(picture, x, y, 55, 67); }

class UserInfoViewTest : public testing::ShareDataFixture {
protected:
    // A new view for each call means that no earlier style or drawing carries over. The default
    // height suits ordinary rows; the intimacy style is given 130, so that its divider at 124 with
    // a height of 6 ends at the bottom.
    std::vector<std::string> render(int type, double width = 320, double height = 88)
    {
        auto view = UserInfoView::create({ 0, 0, width, height });
        view->setType(type);
        view->setUser(member);
        view->setHighlighted(highlighted);
        view->setImpressAry(impressAry);
        return testing::drawnLines(*view);
    }

    // The wording comes from the member itself, so the tests check which layout stands where and
    // not what it says.
    std::string layout(int number) const { return member->quickDesFor(number); }

    std::shared_ptr<UserInfo> member = testing::lily();
    kit::Value impressAry = kit::Value::array();
    bool highlighted = false;
};

using List = std::vector<std::string>;

TEST_F(UserInfoViewTest, normalStyleLinesMoveUpForADistanceOrASearchLabel)
{
    // Service 40 brings the badge, which moves the name from x 70 to 90, and 999 brings the unread
    // mark over the avatar.
    member->addSerVice(40);
    member->addSerVice(999);
    List head { avatar(10, 10), image("mail_sender_zshy.PNG", 70, 11, 18, 18), name("Lily", 90, 10),
        image("mail_unread_iphone.png", 47, 60, 18, 18) };
    // Appends to a copy, so the common head stays unchanged for the next check.
    auto with = [&](List tail) {
        List all = head;
        all.insert(all.end(), tail.begin(), tail.end());
        return all;
    };
    // These types share one drawing; 99 has none of its own and falls back to it.
    for (int type : { 0, 10, 12, 17, 99 }) {
        SCOPED_TRACE(type);
        EXPECT_EQ(render(type), with({ line(layout(4), 70, 48), line(layout(7), 70, 62) }));
    }

    // A third line needs room, so the profile lines move from 48 and 62 up to 33 and 48.
    member->searchLable = "Likes hiking";
    EXPECT_EQ(render(0), with({ line(layout(4), 70, 33), line(layout(7), 70, 48), line("Likes hiking", 70, 63, "#CF4D70") }));

    // The search label is still set, so this also shows that a distance takes the third line from
    // it.
    member->distance = 3.5f;
    member->direction = "1";
    EXPECT_EQ(render(0), with({ line(layout(4), 70, 33), line(layout(7), 70, 48), image("listuser_dis.png", 70, 65, 8, 10),
                             line(member->distanceAndDirctionDesc(), 82, 63) }));

    // Only the lines turn white; the name in the head keeps its dark colour.
    highlighted = true;
    EXPECT_EQ(render(0), with({ line(layout(4), 70, 33, "#FFFFFF"), line(layout(7), 70, 48, "#FFFFFF"),
                             image("listuser_dis.png", 70, 65, 8, 10), line(member->distanceAndDirctionDesc(), 82, 63, "#FFFFFF") }));

    member->age = 0; // Only the avatar, the badge, the name and the unread mark remain.
    EXPECT_EQ(render(0), head);
}

TEST_F(UserInfoViewTest, badgeRuleAndNamePlacement)
{
    struct Case {
        std::vector<uint32_t> services;
        List expected;
    };
    // At most one badge is drawn: with both services, 40 wins over 2. Without a badge the name
    // starts at 70, where the badge would have been.
    const Case cases[] = {
        { {}, { avatar(10, 10), name("Lily", 70, 10) } },
        { { 2 }, { avatar(10, 10), image("mail_sender_gjhy.PNG", 70, 11, 18, 18), name("Lily", 90, 10) } },
        { { 2, 40 }, { avatar(10, 10), image("mail_sender_zshy.PNG", 70, 11, 18, 18), name("Lily", 90, 10) } },
    };
    // An unknown age ends this style after the name, which leaves only the badge and the name to
    // compare.
    member->age = 0;
    for (const auto& c : cases) {
        // The member is used for each case in turn, so its services are emptied first; otherwise a
        // case would inherit those of the one before.
        member->arrayService = kit::Value::array();
        for (auto service : c.services)
            member->addSerVice(service);
        SCOPED_TRACE(member->arrayService.dump());
        EXPECT_EQ(render(11), c.expected);
    }
}

TEST_F(UserInfoViewTest, listStylesDrawTheirElementsInOrder)
{
    member->addSerVice(2);
    member->addSerVice(999);
    // One fully filled member serves all cases, so each style has to pick what it shows: type 4
    // takes this text as the visit time, type 16 takes the message, and type 3 shows neither of
    // them, nor the badge.
    member->extData = "yesterday 21:30";
    member->mostRecentMessage = "See you!";
    // The name follows 20 points after the badge's x: 68 gives 88 in type 4, and 70 gives 90 in
    // types 11 and 16.
    auto gjhy = [](double x, double y) { return image("mail_sender_gjhy.PNG", x, y, 18, 18); };
    auto unread = image("mail_unread_iphone.png", 47, 60, 18, 18);
    struct Case {
        int type;
        List expected;
    };
    const Case cases[] = {
        { 3, { avatar(10, 10), name("Lily", 70, 12), line(layout(4), 70, 40), line(layout(7), 70, 60) } },
        { 4, { avatar(5, 5), gjhy(68, 6), name("Lily", 88, 5, "#000000"), line(layout(4), 70, 28, "#AAAAAA"),
                 line(layout(7), 70, 43, "#AAAAAA"), line("Visited yesterday 21:30", 70, 58, "#B1002C") } },
        { 7, { avatar(10, 10), name("Lily", 70, 10),
                 line(member->ageDescription() + " | " + member->wholeLocationDescription(), 70, 48),
                 line(member->marriageDescription() + " | " + member->eduDescription() + " ", 70, 62) } },
        { 11, { avatar(10, 10), gjhy(70, 11), name("Lily", 90, 10), unread, line(layout(4), 70, 48), line(layout(7), 70, 62) } },
        { 13, { avatar(65, 4), "text \"Lily\" 128,19 width 134 14 #555555", text("Charm", 128, 43, Font::systemFont(12), "#828282") } },
        { 14, { avatar(5, 5), name("Lily", 65, 5, "#000000"), line(layout(4), 65, 28, "#000000"), line(layout(7), 65, 43, "#000000"),
                  image("listuser_dis.png", 65, 60, 8, 10), line(member->distanceAndDirctionDesc(), 77, 58, "#000000") } },
        { 15, { avatar(10, 10), name("Lily", 70, 10), line(layout(4), 70, 48), line(layout(7), 70, 62) } },
        { 16, { avatar(10, 10), gjhy(70, 11), name("Lily", 90, 10), unread,
                  text("See you!", 70, 63, Font::boldSystemFont(13), "#BF5AB1"), line(layout(4), 70, 33), line(layout(7), 70, 48) } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(render(c.type), c.expected);
    }
}

TEST_F(UserInfoViewTest, unknownAgeCutsRowsShortExceptWhereTheStyleSaysNot)
{
    member->age = 0;
    member->mostRecentMessage = "See you!";
    member->extData = "5";
    // Style 16 draws its message before the profile lines, so the cut leaves the message in place.
    EXPECT_EQ(render(16), (List { avatar(10, 10), name("Lily", 70, 10), text("See you!", 70, 63, Font::boldSystemFont(13), "#BF5AB1") }));
    EXPECT_EQ(render(7), (List { avatar(10, 10), name("Lily", 70, 10) }));
    // The visitor list stops before its time line; the intimacy list still closes with its divider.
    EXPECT_EQ(render(4), (List { avatar(5, 5), name("Lily", 68, 5, "#000000") }));
    // The caption and the count are gone along with the profile lines, though a count is set.
    EXPECT_EQ(render(5, 320, 130), (List { avatar(10, 34), text("Lily", 68, 34, Font::boldSystemFont(15), "#000000"),
                                       image("more_intimate_split", 0, 124, 320, 6) }));
}

TEST_F(UserInfoViewTest, visitorWithoutVisitTimeShowsOnlyTheName)
{
    // The age is known here, so it is the empty visit time alone that ends the row, profile lines
    // included.
    member->extData = "";
    EXPECT_EQ(render(4), (List { avatar(5, 5), name("Lily", 68, 5, "#000000") }));
}

TEST_F(UserInfoViewTest, intimacyRowCentresTheCountBesideItsCaption)
{
    member->extData = "12";
    // The count's box begins where the caption ends, so its x depends on the translated text: a
    // 40-point caption would put it at 53.
    double countX = 13 + kit::ui::TextMeasurer::sizeOfText(kit::localized("more_intimate_history"), Font::systemFont(10)).width;
    EXPECT_EQ(render(5, 320, 130),
        (List { avatar(10, 34), text("Lily", 68, 34, Font::boldSystemFont(15), "#000000"), line(layout(4), 68, 67, "#808080"),
            line(layout(7), 68, 82, "#808080"), text("Intimacy", 13, 116, Font::systemFont(10), "#000000"),
            "text \"12\" in " + number(countX) + ",109 35x22 bold 20 #F0457A", image("more_intimate_split", 0, 124, 320, 6) }));
}

TEST_F(UserInfoViewTest, certifiedMemberStarsFillByLevel)
{
    member->age = 0; // This style draws on without an age.
    auto label = "Verified: ";
    // The strip of stars begins right after the label, so its x has to be measured too.
    double stripX = 70 + kit::ui::TextMeasurer::sizeOfText(label, Font::systemFont(12)).width;
    List head { avatar(10, 10), name("Lily", 70, 10), line(layout(7), 70, 48), line(label, 70, 64, "#B1002C"),
        image("star_0.png", stripX, 64, 75, 14) };
    struct Case {
        const char* level;
        double filledWidth; // Of the 75-point strip.
    };
    // Each level fills 75 / 5 = 15 points: "3" gives 45, and "9" is held at the full 75. Text is
    // read up to its first non-digit, so "1x" counts as 1, while "abc" and "-2" fill nothing.
    for (auto c : { Case { "3", 45 }, Case { "5", 75 }, Case { "9", 75 }, Case { "1x", 15 }, Case { "abc", 0 }, Case { "-2", 0 } }) {
        SCOPED_TRACE(c.level);
        member->extData = c.level;
        List expected = head;
        // The filled strip is drawn at full size over the empty one, and the clip lets only the
        // reached stars show. Save and restore keep the clip from affecting later drawing. With
        // nothing to fill, all four steps are left out.
        if (c.filledWidth > 0) {
            expected.insert(expected.end(), { "save", "clip " + number(stripX) + ",64 " + number(c.filledWidth) + "x14",
                                                image("star_1.png", stripX, 64, 75, 14), "restore" });
        }
        EXPECT_EQ(render(6), expected);
    }
}

TEST_F(UserInfoViewTest, impressionTagsTakeColoursByIdAndStopAtTheEdge)
{
    impressAry = kit::Value::parse(R"([{"id":1,"desc":"kind"},{"id":2,"desc":"funny"},{"id":3,"desc":"tall"},
        {"id":13,"desc":"calm"},{"id":"4","desc":"shy"},{"id":-1,"desc":"odd"},{"id":25,"desc":"a rather long impression"}])");
    // Tags follow the order of this list, not that of the names above, so -1 comes before 13. An
    // id may be text: "2" finds the tag with the number 2. Ids 1, 13 and 25, which lie 12 apart,
    // share a colour.
    member->arrayImpress = kit::Value::parse(R"([1, "2", 0, 77, 3, -1, 13, 25, 4])");
    auto font = Font::boldSystemFont(13);
    List expected { avatar(10, 10), name("Lily", 70, 10), line(layout(4), 70, 33), line(layout(7), 70, 48) };
    // 0 and 77 name no tag; -1 keeps the colour of the tag before it; the tag that starts last is
    // cut at x 250 and the rest never start.
    const std::vector<std::pair<const char*, const char*>> shown { { "kind", "#294479" }, { "funny", "#4D7A29" },
        { "tall", "#BF5AB1" }, { "odd", "#BF5AB1" }, { "calm", "#294479" }, { "a rather long impression", "#294479" },
        { "shy", "#BF5AB1" } };
    double x = 70;
    size_t drawn = 0;
    for (auto [t, colour] : shown) {
        auto size = kit::ui::TextMeasurer::sizeOfText(t, font);
        // A tag that starts at 230 and measures 60 is given only the 20 points left before 250.
        expected.push_back("text \"" + std::string(t) + "\" in " + number(x) + ",65 " + number(std::min(size.width, 250 - x))
            + "x" + number(size.height) + " bold 13 " + colour);
        ++drawn;
        // Advances by the whole width plus a gap of 10, even for a tag that was cut, so a cut tag
        // is the last one.
        x += size.width + 10;
        if (x >= 250)
            break;
    }
    ASSERT_LT(drawn, shown.size()); // The edge is reached before the tags run out.
    EXPECT_EQ(render(8), expected);
}

TEST_F(UserInfoViewTest, mapRowPlacesHousingAndDistanceLines)
{
    member->house = "2";
    member->extData = "0";
    auto housing = member->buildDescription();
    // An empty text would make the expected line pointless, so the member's data is checked first.
    ASSERT_FALSE(housing.empty());
    List head { avatar(10, 10), name("Lily", 70, 10) };
    auto with = [&](List tail) {
        List all = head;
        all.insert(all.end(), tail.begin(), tail.end());
        return all;
    };
    // Without a distance the two lines stand at 48 and 62; the distance set next moves them up and
    // takes the place below.
    EXPECT_EQ(render(9), with({ line(layout(8), 70, 48), line(housing, 70, 62) }));

    member->distance = 3.5f;
    EXPECT_EQ(render(9), with({ line(layout(8), 70, 33), line(housing, 70, 48), image("listuser_dis.png", 70, 65, 8, 10),
                             line(member->distanceDesc(), 82, 63) }));

    // With the house at "0" the second line no longer shows housing but the auto description.
    member->house = "0";
    member->extData = "2";
    ASSERT_FALSE(member->autoDescription().empty());
    EXPECT_EQ(render(9), with({ line(layout(8), 70, 33), line(member->autoDescription(), 70, 48),
                             image("listuser_dis.png", 70, 65, 8, 10), line(member->distanceDesc(), 82, 63) }));

    member->house = "2";
    // Entry 3 is the second line, after the avatar, the name and the first line. With both values
    // at "2", layout 9 replaces the single descriptions.
    EXPECT_EQ(render(9)[3], line(layout(9), 70, 48));

    member->house = "";
    member->extData = "";
    member->distance = 0;
    // With no second line and no distance, the first line moves down to 62 instead of staying at
    // 48.
    EXPECT_EQ(render(9), with({ line(layout(8), 70, 62) }));
}

TEST_F(UserInfoViewTest, profileHeaderShowsMemberNumberAndServiceFlagsInOrder)
{
    // Five services give four flags, 15 points wide and 21 apart: 170, 191, 212 and 233. No unread
    // mark is drawn in this style, although 999 is among them.
    for (uint32_t service : { 15002u, 2u, 41u, 150u, 999u })
        member->addSerVice(service);
    // Long lines shrink towards 8 points before their tail is cut.
    auto shrunk = [&](int number) {
        // The size starts at 15 and depends on how wide the text is against the 240 points, so it
        // is computed for each line.
        return kit::ui::TextMeasurer::fittingFontSize(layout(number), Font::systemFont(15), 240, 8);
    };
    EXPECT_EQ(render(1),
        (List { image("line.png", 0, 75, 320, 3), avatar(5, 5),
            "text \"" + layout(1) + "\" 70,5 width 240 " + number(shrunk(1)) + " #555555",
            "text \"" + layout(2) + "\" 70,29 width 240 " + number(shrunk(2)) + " #555555", text("Member No. 1000042", 70, 52, Font::systemFont(14), "#555555"),
            image("flag_sjtc.png", 170, 52, 15, 15), image("flag_gjhy.png", 191, 52, 15, 15), image("flag_fxby.png", 212, 52, 15, 15),
            image("flag_golden", 233, 52, 15, 15) }));

    member->uid = 0;
    // The number shown is the uid added to 1000000, so a uid of 0 still gives a full number. Entry
    // 4 follows the divider, the avatar and two text lines.
    EXPECT_EQ(render(1)[4], text("Member No. 1000000", 70, 52, Font::systemFont(14), "#555555"));
}

TEST_F(UserInfoViewTest, ownProfileTitleAvatarAndLines)
{
    signIn(42);
    member->addSerVice(40);
    highlighted = true; // The own profile keeps grey lines.
    List expected { avatar(5, 5, "add-photo.png"), image("mail_sender_zshy.PNG", 68, 6, 18, 18),
        text("Lily (1000042)", 88, 5, Font::systemFont(17), "#333333"), line(layout(5), 70, 35),
        "text \"" + layout(6) + "\" in 70,55 220x50 12 #656565" };
    EXPECT_EQ(render(2), expected);

    // The invitation to add a photo depends on the signed-in user's flag, not on the member's
    // image: once the flag is set, the ordinary placeholder is drawn until an image is there.
    shareData().curUserInfo()->hasAvatar = true;
    member->arrayService = kit::Value::array();
    // With birthday and degree empty, both lines below the title disappear instead of being drawn
    // blank.
    member->birthday = "";
    member->degree = "";
    EXPECT_EQ(render(2), (List { avatar(5, 5), text("Lily (1000042)", 70, 5, Font::systemFont(17), "#333333") }));

    // Without a nickname the whole title is left out, its number included.
    member->nickName = "";
    member->avatarImage = kit::ui::Image::imageNamed("coffee");
    EXPECT_EQ(render(2), (List { avatar(5, 5, "coffee") }));
}

TEST_F(UserInfoViewTest, redrawsForEveryMemberButOnlyForAChangedHighlight)
{
    auto view = UserInfoView::create({ 0, 0, 320, 88 });
    view->setUser(member);
    view->displayIfNeeded();
    // The flag has to be down before the first check, so that each result below belongs to one
    // call alone.
    ASSERT_FALSE(view->needsDisplay());
    view->setHighlighted(false);
    EXPECT_FALSE(view->needsDisplay());
    view->setHighlighted(true);
    EXPECT_TRUE(view->needsDisplay());
    // Lowers the flag again; otherwise the last check would pass on what the highlight left
    // behind.
    view->displayIfNeeded();
    view->setUser(member); // The same member: its avatar may just have arrived.
    EXPECT_TRUE(view->needsDisplay());
}

} // namespace
} // namespace zelmora
