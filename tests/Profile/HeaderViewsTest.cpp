/*
 * Checks what the member header, the honour row, the photo strip and the profile manager's header
 * draw and where. Most tests let a view draw into a recording context, turn the recorded images
 * and texts into short lines, and compare those with expected lines. Positions that follow a text
 * of variable width are worked out with the same text measurer. Where wrapping or overlap matters,
 * the tests read the recorded commands themselves, because the lines leave out a text's box and
 * line mode.
 */
#include "Custom/PhotoCell.h"
#include "Custom/PhotoThumbnailView.h"
#include "Profile/HonorView.h"
#include "Profile/ProfileManagerHeaderView.h"
#include "Profile/UserHeaderView.h"

#include "Modal/UserInfo.h"

#include "kit/foundation/Localized.h"
#include "kit/media/Image.h"
#include "kit/media/TextMeasurer.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/Button.h"
#include "kit/ui/DrawingContext.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace zelmora {
namespace {

using List = std::vector<std::string>;

std::string number(double value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

std::string hex(const kit::ui::Color& color)
{
    char buffer[16];
    // Maps 0 to 1 onto 0 to 255 and rounds to the nearest value: 0.5 gives 128, printed as 80.
    // Alpha is not part of the result, so two colours differing only in alpha look the same here.
    auto channel = [](double c) { return static_cast<int>(c * 255 + 0.5); };
    std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", channel(color.red), channel(color.green), channel(color.blue));
    return buffer;
}

// One line per command that shows something: the picture or text, where it goes, font and colour.
List drawn(kit::ui::View& view)
{
    namespace draw = kit::ui::draw;
    kit::ui::DrawingContext context(view.bounds());
    view.draw(context);
    List lines;
    // Other kinds of command are skipped, so the positions in the returned list count images and
    // texts only. A text line gives the origin of its box but not its size.
    for (const auto& command : context.commands()) {
        if (auto* image = std::get_if<draw::DrawImage>(&command)) {
            const auto& r = image->rect;
            lines.push_back("image " + image->image->name() + " " + number(r.x()) + "," + number(r.y()) + " "
                + number(r.width()) + "x" + number(r.height()));
        } else if (auto* text = std::get_if<draw::DrawText>(&command)) {
            lines.push_back("text \"" + text->text + "\" " + number(text->rect.x()) + "," + number(text->rect.y()) + " "
                + number(text->font.pointSize) + " " + hex(text->color));
        }
    }
    return lines;
}

// The width of the text in the system font of that size, used to place whatever is drawn after or
// centred on it.
double width(const std::string& text, double size)
{
    return kit::ui::TextMeasurer::sizeOfText(text, kit::ui::Font::systemFont(size)).width;
}

class HeaderViewsTest : public ::testing::Test {
protected:
    kit::testing::UiPlatformReset platform;
    std::shared_ptr<UserInfo> member = std::make_shared<UserInfo>();
};

TEST_F(HeaderViewsTest, flagsFollowTheirPrecedenceUpToThree)
{
    struct Case {
        std::vector<uint32_t> services;
        List flags;
    };
    // The first case has four services and three flags: the picture of service 2, flag_gjhy.png,
    // which leads the second case, is the one left out. The case with 502 and 1 gives a single
    // flag, so the number of flags can be below the number of services even under the limit.
    const Case cases[] = {
        { { 150, 40, 505, 2 }, { "flag_sjtc", "flag_zshy.png", "flag_zgb" } },
        { { 2, 38, 41, 115 }, { "flag_gjhy.png", "flag_kxby.png", "flag_fxby.png" } },
        { { 15002, 570, 551 }, { "flag_zgb", "flag_bzb", "flag_golden" } },
        { { 502, 1 }, { "flag_tyb" } },
        { {}, {} },
    };
    for (const auto& c : cases) {
        auto user = std::make_shared<UserInfo>();
        for (auto service : c.services)
            user->addSerVice(service);
        EXPECT_EQ(UserHeaderView::flagPictures(*user), c.flags);
    }
}

TEST_F(HeaderViewsTest, theHeaderLaysFlagsDistanceAndLastLoginOnOneLine)
{
    member->addSerVice(150);
    member->addSerVice(2);
    member->isFriend = true;
    member->lastLogin = "3 hours ago";
    auto header = UserHeaderView::create({ 0, 0, 320, 60 });
    header->setUserInfo(member);
    // The flags start at x 70 and take 21 points each, 15 for the picture and 6 for the gap. Two
    // flags therefore put the clock at 70 + 42 = 112, and its text 14 points further on at 126.
    const auto summary = "text \"" + member->quickDesFor(4) + "\" 70,12 16 #000000";
    EXPECT_EQ(drawn(*header), (List { "image userinfo_avatar_bg 7,7 49x49", "image userinfo_foucus 38,38 24x24", summary,
                                  "image flag_sjtc 70,37 15x15", "image flag_gjhy.png 91,37 15x15",
                                  "image userinfo_time 112,39 11x11", "text \"3 hours ago\" 126,37 12 #808080" }));
    EXPECT_TRUE(header->lastLoginBtn()->isHidden());

    // The same header is changed and drawn again, so this part also shows that drawing follows the
    // member's present values.
    member->distance = 2.5;
    member->status = 1;
    member->lastLogin = kit::localized("user_info_header_tip_2");
    header->setHighlighted(true);
    const auto distance = member->distanceSimpleDesc();
    // With a distance the pin sits at 117 and its text at 131, which is 112 + 19. The clock
    // follows after the width of that text and a gap of 6.
    const double clock = 112 + 19 + width(distance, 12) + 6;
    auto lines = drawn(*header);
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[2], "text \"" + member->quickDesFor(4) + "\" 70,12 16 #FFFFFF");
    EXPECT_EQ(List(lines.begin() + 5, lines.end()),
        (List { "image userinfo_location_online.png 117,39 11x11", "text \"" + distance + "\" 131,37 12 #FFFFFF",
            "image userinfo_time " + number(clock) + ",39 11x11",
            "text \"" + member->lastLogin + "\" " + number(clock + 14) + ",37 12 #FFFFFF" }));
    EXPECT_FALSE(header->lastLoginBtn()->isHidden());
    // The button begins where the last-login text begins and reaches from 32 to 60, the bottom
    // edge of the header. For the plain "3 hours ago" above it stays hidden.
    EXPECT_EQ(header->lastLoginBtn()->frame(), (kit::ui::Rect { clock + 14, 32, 100, 28 }));
}

// A summary longer than the header's line ends in an ellipsis on that one line, rather than being cut.
TEST_F(HeaderViewsTest, aLongSummaryEndsInAnEllipsis)
{
    member->age = 43;
    member->height = 173;
    member->location = "15";
    member->subLocation = "1505";
    auto header = UserHeaderView::create({ 0, 0, 320, 60 });
    header->setUserInfo(member);
    kit::ui::DrawingContext context(header->bounds());
    header->draw(context);
    const kit::ui::draw::DrawText* summary = nullptr;
    for (const auto& command : context.commands()) {
        if (auto* text = std::get_if<kit::ui::draw::DrawText>(&command); text && text->text == member->quickDesFor(4))
            summary = text;
    }
    ASSERT_TRUE(summary);
    // A precondition: if the summary fitted its box, there would be no ellipsis to find and the
    // checks below would say nothing about long texts.
    ASSERT_GT(kit::ui::TextMeasurer::widthOfText(summary->text, summary->font), summary->rect.width()) << summary->text;
    // Lays the text out with the box and line mode the header itself recorded, so a change of
    // either in the header shows up here.
    auto lines = kit::ui::TextMeasurer::linesOfText(summary->text, summary->font, summary->rect.size, summary->mode);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].text.ends_with("…")) << lines[0].text;
    EXPECT_LE(lines[0].width, summary->rect.width());
}

class HonorViewTest : public HeaderViewsTest {
protected:
    // The score is pasted in without quotes, so "88", "-1" and "null" become a JSON number or null
    // and not a string. The states must be a complete JSON object.
    static kit::Value dictionary(const char* states, const char* score = "88")
    {
        return kit::Value::parse(std::string(R"({"236":"120","237":)") + score + R"(,"238":)" + states + "}");
    }
    // The slot icons, in order.
    static List icons(HonorView& view)
    {
        // Only pictures of 26 by 26 count as slot icons, which keeps arrows and locks out. From
        // "image more_authEdu 147,15 26x26" the name and position remain: "more_authEdu 147,15".
        List names;
        for (const auto& line : drawn(view)) {
            if (line.starts_with("image ") && line.find(" 26x26") != std::string::npos)
                names.push_back(line.substr(6, line.find(" 26x26") - 6));
        }
        return names;
    }
    // A label is centred under its 26-point icon, 33 points below the top of the slot. For a slot
    // at 147,10 the centre is 160 and the text's y is 43; a text 40 points wide would start at x
    // 140.
    static std::string label(const char* key, double slotX, double top, const char* colour)
    {
        const auto text = kit::localized(key);
        return "text \"" + text + "\" " + number(slotX + 13 - width(text, 11) / 2) + "," + number(top + 33) + " 11 " + colour;
    }
};

TEST_F(HonorViewTest, anotherMembersRowShowsOnlyCertifiedCertificates)
{
    // The last argument says whether the row is the member's own. Kind 2 has state 2 and is shown;
    // kind 9 has state 1 and is left out of another member's row.
    auto view = HonorView::initWithFrame({ 0, 0, 320, 80 }, dictionary(R"({"2":2,"9":1})"), false);
    // Slots are 61 points apart: 25, 86, 147. The own row in the next test goes on with 208 and
    // 269 and sits 5 points lower.
    EXPECT_EQ(icons(*view), (List { "userinfo_honor_value 25,10", "userinfo_honor_trust 86,10", "more_authIdentifty 147,10" }));
    auto lines = drawn(*view);
    EXPECT_NE(std::find(lines.begin(), lines.end(), label("user_info_honor_id", 147, 10, "#E35253")), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), label("more_gift_charmvalueDesc", 25, 10, "#E49E13")), lines.end());
    EXPECT_EQ(view->subviews().size(), 2u);
    EXPECT_EQ(view->trustBtn()->frame(), (kit::ui::Rect { 86, 10, 26, 65 }));
}

TEST_F(HonorViewTest, theOwnRowShowsEveryCertificateGreyUntilCertified)
{
    auto view = HonorView::initWithFrame({ 0, 0, 320, 80 }, dictionary(R"({"2":2,"9":1})"), true);
    // Only kind 16, which has no state here, gets the grey picture and the grey label. Kind 9 with
    // state 1 already has its ordinary icon and a coloured label in the own row.
    EXPECT_EQ(icons(*view), (List { "userinfo_honor_value 25,15", "userinfo_honor_trust 86,15", "more_authEdu 147,15",
                                "more_auth_16_gray 208,15", "more_authIdentifty 269,15" }));
    auto lines = drawn(*view);
    EXPECT_NE(std::find(lines.begin(), lines.end(), label("user_info_honor_pro", 208, 15, "#787878")), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), label("user_info_honor_edu", 147, 15, "#30A96F")), lines.end());
    EXPECT_EQ(view->subviews().size(), 5u);

    struct Listener final : HonorViewDelegate {
        void honorView(HonorView&, int goCer) override { taps.push_back(goCer); }
        std::vector<int> taps;
    };
    // The test keeps the listener in a variable of its own, so it is alive for all the taps.
    auto listener = std::make_shared<Listener>();
    view->setDelegate(listener);
    for (int tag = 0; tag < 3; ++tag)
        view->cerAction(tag);
    // The button tags are translated before they reach the delegate: 0 becomes 1001, 1 stays 1,
    // and 2 becomes 1002.
    EXPECT_EQ(listener->taps, (std::vector<int> { 1001, 1, 1002 }));
}

TEST_F(HonorViewTest, theScoreShowsAsANumberOrALock)
{
    // 87.6 is shown as "88", so the score is rounded and not cut off. The charm value is present
    // as well, which makes the two arrows counted below.
    auto shown = HonorView::initWithFrame({ 0, 0, 320, 80 }, dictionary("{}", "87.6"), false);
    auto lines = drawn(*shown);
    EXPECT_NE(std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("text \"88\""); }),
        lines.end());
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("image more_arrow"); }), 2);

    // A score of -1 and a null score both count as hidden and are drawn as a lock in place of the
    // number.
    for (const char* hidden : { "-1", "null" }) {
        SCOPED_TRACE(hidden);
        auto locked = HonorView::initWithFrame({ 0, 0, 320, 80 }, dictionary("{}", hidden), false);
        auto drawnLines = drawn(*locked);
        EXPECT_NE(std::find_if(drawnLines.begin(), drawnLines.end(),
                      [](const std::string& l) { return l.starts_with("image userinfo_honor_lock 82,"); }),
            drawnLines.end());
    }
    // Without a dictionary the row draws no pictures or texts at all, not even the two fixed
    // slots.
    EXPECT_TRUE(drawn(*HonorView::initWithFrame({ 0, 0, 320, 80 }, kit::Value(), false)).empty());
}

// The lock of a hidden score and the arrow beside it sit side by side; a charm value that is not
// given leaves its line empty rather than showing an arrow alone.
TEST_F(HonorViewTest, theLockAndTheArrowsStandClear)
{
    // The dictionary has no "236", so the charm line stays empty, and the score of -1 calls for
    // the lock.
    auto locked = HonorView::initWithFrame({ 0, 0, 320, 80 }, kit::Value::parse(R"({"237":-1,"238":{}})"), false);
    kit::ui::DrawingContext context(locked->bounds());
    locked->draw(context);
    // Collects the recorded images with their full rectangles, since the text lines from drawn()
    // cannot be compared edge to edge.
    std::vector<kit::ui::draw::DrawImage> images;
    for (const auto& command : context.commands()) {
        if (auto* image = std::get_if<kit::ui::draw::DrawImage>(&command))
            images.push_back(*image);
    }
    auto named = [&](const char* name) {
        std::vector<kit::ui::Rect> rects;
        for (const auto& image : images) {
            if (image.image->name() == name)
                rects.push_back(image.rect);
        }
        return rects;
    };
    auto locks = named("userinfo_honor_lock");
    auto arrows = named("more_arrow");
    ASSERT_EQ(locks.size(), 1u);
    ASSERT_EQ(arrows.size(), 1u) << "only the credibility's arrow: the charm has no value";
    EXPECT_LE(locks[0].maxX(), arrows[0].minX()) << "the arrow is beside the lock, not on it";
    // 86 is the left edge of the credibility slot; the charm slot starts at 25, so an arrow
    // belonging to it would lie further left.
    EXPECT_GE(arrows[0].minX(), 86.0) << "and it is the credibility's";
}

TEST_F(HeaderViewsTest, theStripPutsImagesOnlyIntoExistingCells)
{
    auto strip = PhotoThumbnailView::create({ 0, 0, 320, 80 });
    std::vector<std::shared_ptr<PhotoCell>> cells { PhotoCell::create({ 0, 0, 60, 73 }), PhotoCell::create({ 70, 0, 60, 73 }) };
    strip->setThumbnailsArray(cells);
    EXPECT_EQ(strip->subviews().size(), 2u);
    auto image = std::make_shared<kit::ui::Image>(200, 100);
    // Index 2 is one past the last of two cells. The call must be ignored, neither adding a cell
    // nor putting the picture into the last one.
    strip->setSubImage(image, 2);
    EXPECT_FALSE(cells[1]->contactButton()->imageForState(kit::ui::ControlState::Normal));
    strip->setSubImage(image, 1);
    auto shown = cells[1]->contactButton()->imageForState(kit::ui::ControlState::Normal);
    ASSERT_TRUE(shown);
    // The picture of 200 by 100 ends up at 56 by 69, which is the cell's 60 by 73 less 4 points
    // each way. The size follows the cell, not the proportions of the picture.
    EXPECT_EQ(shown->size(), (kit::ui::Size { 56, 69 }));

    // A new array replaces the old cells: the one no longer listed leaves the strip, and the one
    // used again is not added twice.
    strip->setThumbnailsArray({ cells[1] });
    EXPECT_EQ(strip->subviews().size(), 1u);
    EXPECT_EQ(cells[0]->superview(), nullptr);
}

// The summary is two descriptions on two lines, never one line run together ("175 cmAssociate").
TEST_F(HeaderViewsTest, theProfileManagerHeaderBreaksItsSummaryIntoTwoLines)
{
    member->nickName = "Demo";
    member->birthday_year = "1990";
    member->birthday = "0815";
    member->height = 175;
    member->degree = "3";
    member->marriage = "1";
    // Both halves must hold some text; with an empty one the summary could not show a break
    // between two descriptions.
    ASSERT_FALSE(member->quickDesFor(5).empty());
    ASSERT_FALSE(member->quickDesFor(6).empty());
    auto header = ProfileManagerHeaderView::initWithFrame({ 0, 0, 320, 90 });
    header->setCurUser(member);
    kit::ui::DrawingContext context(header->bounds());
    header->draw(context);
    const auto summary = member->quickDesFor(5) + "\n" + member->quickDesFor(6);
    bool found = false;
    for (const auto& command : context.commands()) {
        auto* text = std::get_if<kit::ui::draw::DrawText>(&command);
        if (!text || text->text != summary)
            continue;
        found = true;
        auto lines = kit::ui::TextMeasurer::linesOfText(text->text, text->font, text->rect.size, text->mode);
        // The newline alone is not enough: the text must also be recorded as multi-line, and its
        // box must hold both lines whole, which the comparisons below check.
        EXPECT_FALSE(text->singleLine);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].text, member->quickDesFor(5));
        EXPECT_EQ(lines[1].text, member->quickDesFor(6));
    }
    // The loop passes silently when no text matches, so this is what catches a missing or
    // differently joined summary. On failure it prints what was drawn instead.
    EXPECT_TRUE(found) << ::testing::PrintToString(drawn(*header));
}

} // namespace
} // namespace zelmora
