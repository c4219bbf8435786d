/*
 * Checks how a member's table cell lays itself out for each type: which buttons, labels and
 * background it gets and how its summary view draws. The type and the prohibit flag have to be set
 * before the layout is created, which the build helper does in that order. The summary is not
 * asked for its style; it draws a known member, and the lines are compared with those of a
 * separate view set to the expected style. Other tests then change the width, the selection or the
 * member of a finished cell.
 */
#include "Custom/UserInfoCell.h"

#include "Custom/UserInfoView.h"
#include "Modal/CodeDictionaries.h"
#include "Modal/UserInfo.h"
#include "kit/foundation/Localized.h"
#include "kit/media/Image.h"
#include "kit/media/TextMeasurer.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/Button.h"
#include "kit/ui/DrawingContext.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "tests/Custom/UserInfoViewTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

namespace zelmora {
namespace {

using kit::ui::ControlState;
using kit::ui::Rect;

class UserInfoCellTest : public ::testing::Test {
protected:
    static std::shared_ptr<UserInfoCell> build(int type, bool prohibit = false)
    {
        auto cell = UserInfoCell::create(kit::ui::TableViewCellStyle::Default, "userInfoCell");
        cell->setType(type);
        cell->setIsProhibit(prohibit);
        cell->createLayout();
        return cell;
    }

    // A missing image gives an empty name, so it fails the comparison instead of being
    // dereferenced.
    static std::string backgroundName(const kit::ui::Button& button, ControlState state)
    {
        auto image = button.backgroundImageForState(state);
        return image ? image->name() : "";
    }

    // What a summary draws for Lily, a distance away and with a count to show; the style and the
    // highlight show in it.
    static std::vector<std::string> linesDrawnBy(UserInfoView& summary)
    {
        // Each call makes its own member and replaces the one the view held, so the cell's summary
        // and a reference view draw from equal data.
        auto member = testing::lily();
        member->distance = 1200;
        member->extData = "1";
        summary.setUser(member);
        return testing::drawnLines(summary);
    }
    // Makes the reference drawing: a new view with the frame of the cell's summary, so a
    // difference in the lines comes from the style or the highlight and not from the size.
    static std::vector<std::string> linesDrawnAs(int style, const UserInfoCell& cell, bool highlighted = false)
    {
        auto summary = UserInfoView::create(cell.infoView()->frame());
        summary->setType(style);
        summary->setHighlighted(highlighted);
        return linesDrawnBy(*summary);
    }

    // Drops the width limit from each line and keeps the rest: a line ending in "128,19 width 134
    // 14 #555555" comes back ending in "128,19 14 #555555". Lines without a limit pass unchanged.
    static std::vector<std::string> withoutWidths(std::vector<std::string> lines)
    {
        static const std::regex width(" width [0-9.]+");
        for (auto& line : lines)
            line = std::regex_replace(line, width, "");
        return lines;
    }

    kit::testing::UiPlatformReset platform;
};

// There are two looks, and both end at x 315: 245 + 70 and 220 + 95. The prohibit flag outranks
// the type, so types 0 and 16 lose their own title and turn into the same unblock button.
TEST_F(UserInfoCellTest, mainButtonPerStyle)
{
    struct Case {
        int type;
        bool prohibit;
        Rect frame;
        const char* title;
        const char* background;
        kit::ui::Color titleColor;
    };
    auto red = kit::ui::Color::rgb255(196, 25, 64);
    auto white = kit::ui::Color::whiteColor();
    const Case cases[] = {
        { 0, false, { 245, 31, 70, 28 }, "match_send_fate", "commen_sendfate_nor", red },
        { 6, false, { 245, 31, 70, 28 }, "match_send_fate", "commen_sendfate_nor", red },
        { 8, false, { 245, 31, 70, 28 }, "match_send_fate", "commen_sendfate_nor", red },
        { 9, false, { 245, 31, 70, 28 }, "match_send_fate", "commen_sendfate_nor", red },
        { 16, false, { 245, 31, 70, 28 }, "chat", "commen_sendfate_nor", red },
        { 17, false, { 220, 29, 95, 33 }, "more_online_alter", "reg_red_2.png", white },
        { 0, true, { 220, 29, 95, 33 }, "mail_sender_unblock", "reg_red_2.png", white },
        { 16, true, { 220, 29, 95, 33 }, "mail_sender_unblock", "reg_red_2.png", white },
        { 7, false, { 220, 29, 95, 33 }, "chat", "reg_red_2", white },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + (c.prohibit ? " prohibited" : ""));
        auto cell = build(c.type, c.prohibit);
        auto button = cell->sendFate();
        ASSERT_TRUE(button);
        EXPECT_EQ(button->frame(), c.frame);
        EXPECT_EQ(button->titleForState(ControlState::Normal), kit::localized(c.title));
        EXPECT_EQ(button->titleForState(ControlState::Highlighted), kit::localized(c.title));
        EXPECT_EQ(button->titleColorForState(ControlState::Normal), c.titleColor);
        // Names are compared letter for letter, so "reg_red_2" and "reg_red_2.png" count as
        // different.
        EXPECT_EQ(backgroundName(*button, ControlState::Normal), c.background);
        // The style's drawing, its lines ending before the button (their widths aside).
        EXPECT_EQ(withoutWidths(linesDrawnBy(*cell->infoView())), linesDrawnAs(c.type, *cell));
        auto background = std::dynamic_pointer_cast<kit::ui::ImageView>(cell->backgroundView());
        ASSERT_TRUE(background);
        EXPECT_EQ(background->image()->name(), "cell_bk_nor.png");
    }
}

TEST_F(UserInfoCellTest, greetingLookShowsAGreetedMemberDisabled)
{
    auto button = build(0)->sendFate();
    // The current colour depends on the control's state, so the button is disabled before it is
    // read; the title stays the one of the normal state.
    button->setEnabled(false);
    EXPECT_EQ(button->currentTitle(), kit::localized("match_send_fate"));
    EXPECT_EQ(button->currentTitleColor(), kit::ui::Color::rgb255(225, 167, 173));
    EXPECT_EQ(backgroundName(*button, ControlState::Disabled), "commen_sendfate_disabled");
    EXPECT_EQ(button->titleEdgeInsets(), (kit::ui::EdgeInsets { 8, 27, 8, 6 }));
}

TEST_F(UserInfoCellTest, imageButtonsAndButtonlessStyles)
{
    auto focus = build(10)->sendFate();
    // 240 + 80 = 320, so the button reaches the right edge of the row and fills its 88 points of
    // height.
    EXPECT_EQ(focus->frame(), (Rect { 240, 0, 80, 88 }));
    EXPECT_EQ(focus->imageForState(ControlState::Normal)->name(), "more_list_readmail");
    EXPECT_EQ(focus->imageEdgeInsets(), (kit::ui::EdgeInsets { 12, 28, 65, 0 }));

    auto meet = build(15)->sendFate();
    EXPECT_EQ(meet->frame(), (Rect { 245, 15, 55, 55 }));
    // Insets of 15 on all sides leave 55 - 30 = 25 points each way for the image.
    EXPECT_EQ(meet->imageEdgeInsets(), (kit::ui::EdgeInsets { 15, 15, 15, 15 }));

    // The summary draws 99 like style 0, yet the cell gives it no button, unlike type 0.
    for (int type : { 3, 4, 11, 99 }) {
        SCOPED_TRACE(type);
        auto cell = build(type);
        EXPECT_FALSE(cell->sendFate());
        // No button lies over the summary here, so the widths are compared as well.
        EXPECT_EQ(linesDrawnBy(*cell->infoView()), linesDrawnAs(type, *cell));
        EXPECT_TRUE(std::dynamic_pointer_cast<kit::ui::ImageView>(cell->backgroundView()));
    }

    auto fate = build(12); // Fate recommendations: the weekly-find drawing, bare.
    EXPECT_EQ(linesDrawnBy(*fate->infoView()), linesDrawnAs(11, *fate));
    // If both styles drew the same lines, the check above would pass for a cell that had kept
    // style 12.
    EXPECT_NE(linesDrawnAs(11, *fate), linesDrawnAs(12, *fate));
    EXPECT_FALSE(fate->sendFate());
    EXPECT_FALSE(fate->backgroundView());
}

TEST_F(UserInfoCellTest, intimacyAndCharmRankLayouts)
{
    auto intimacy = build(5);
    EXPECT_EQ(intimacy->locationBtn()->frame(), (Rect { 0, 0, 150, 29 }));
    // The label's frame is relative to the button that holds it: 25 + 125 = 150, so it runs to the
    // button's right edge.
    EXPECT_EQ(intimacy->locationLable()->frame(), (Rect { 25, 0, 125, 29 }));
    EXPECT_EQ(intimacy->locationLable()->superview(), intimacy->locationBtn());
    EXPECT_EQ(intimacy->senMailBtn()->frame(), (Rect { 235, 110, 70, 28 }));
    EXPECT_EQ(intimacy->senMailBtn()->titleForState(ControlState::Normal), kit::localized("mail_write"));
    // 160 + 70 = 230, which leaves 5 points before the mail button at 235.
    EXPECT_EQ(intimacy->sendFate()->frame(), (Rect { 160, 110, 70, 28 }));
    EXPECT_EQ(intimacy->intimateLable()->frame(), Rect {});
    ASSERT_EQ(intimacy->intimateLable()->subviews().size(), 1u);
    // The icon has a negative x inside its label: it ends at -17 + 11 = -6, so it stands 6 points
    // to the left of the text and moves along with the label.
    EXPECT_EQ(intimacy->intimateLable()->subviews()[0]->frame(), (Rect { -17, 4, 11, 11 }));
    EXPECT_FALSE(std::dynamic_pointer_cast<kit::ui::ImageView>(intimacy->backgroundView()));
    EXPECT_EQ(intimacy->backgroundView()->backgroundColor(), kit::ui::Color::whiteColor());

    auto rank = build(13);
    EXPECT_EQ(rank->rankLable()->frame(), (Rect { 25, 28, 25, 20 }));
    EXPECT_EQ(rank->charmLable()->frame(), (Rect { 172, 44, 80, 13 }));
    EXPECT_EQ(rank->charmLable()->superview(), rank->contentView());
    EXPECT_FALSE(rank->backgroundView());
    EXPECT_FALSE(rank->sendFate());
}

TEST_F(UserInfoCellTest, rowHeightAndWidthStretchTheSummaryAndKeepButtonsAtTheRight)
{
    auto cell = build(0);
    cell->setFrame({ 0, 0, 375, 88 });
    // Setting the frame does not move the subviews by itself; a layout pass is forced before their
    // frames are read.
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->infoView()->frame(), (Rect { 0, 0, 375, 88 }));
    // The distance from the button's left side to the row's right edge stays 75: 320 - 75 = 245
    // before, 375 - 75 = 300 now.
    EXPECT_EQ(cell->sendFate()->frame(), (Rect { 300, 31, 70, 28 }));
}

// The greeting button lies over the summary from W - 75: a line beside it that runs longer (a long
// province with its city) ends before the button, one below it keeps the whole row. A locked notice
// row hides the button and shows its lock beside the summary instead, which narrows it: the line
// ends at the summary's edge.
TEST_F(UserInfoCellTest, summaryLinesBesideTheButtonEndBeforeIt)
{
    struct Row {
        double width;
        int style;
        bool locked;
    };
    for (auto [width, style, locked] : { Row { 320, 0, false }, Row { 375, 0, false }, Row { 320, 16, true } }) {
        SCOPED_TRACE(testing::number(width) + " style " + std::to_string(style));
        auto cell = build(style);
        cell->setFrame({ 0, 0, width, 88 });
        cell->sendFate()->setHidden(locked);
        if (locked)
            cell->setAccessoryView(kit::ui::ImageView::create(kit::ui::Image::imageNamed("searchlock")));
        // The layout has to follow the accessory, which takes width from the summary, and come
        // before the drawing, which cuts its lines by the final frames.
        cell->layoutIfNeeded();
        auto member = testing::lily();
        member->location = "15"; // Inner Mongolia
        member->subLocation = "1501";
        member->salary = "60";
        member->degree = "30";
        // In style 0 a distance moves the profile lines up to y 33 and 48 and adds a third at 63.
        // The button ends at 31 + 28 = 59, so the first two lie beside it and the third below.
        member->distance = 2.5f;
        cell->setUserInfo(member);
        kit::ui::DrawingContext context(cell->infoView()->bounds());
        cell->infoView()->draw(context);
        const double edge = locked ? cell->infoView()->bounds().width() : cell->sendFate()->frame().minX();
        // Makes sure that there is something to cut: a locked 320-point row must have been
        // narrowed to less than 300 by its lock.
        ASSERT_LT(edge, width - 20);
        // Counted so that a drawing without any matching text cannot pass by skipping every check
        // in the loop.
        int beside = 0;
        for (const auto& command : context.commands()) {
            auto* text = std::get_if<kit::ui::draw::DrawText>(&command);
            // Images and texts of other sizes, such as the name, are passed over; the profile and
            // distance lines are set in 12 points.
            if (!text || text->font.pointSize != 12)
                continue;
            // A hidden button keeps its frame, so the same limit in y serves the locked row.
            if (text->rect.minY() < cell->sendFate()->frame().maxY()) {
                ++beside;
                EXPECT_LE(text->rect.maxX(), edge) << text->text;
            } else {
                EXPECT_EQ(text->mode, kit::ui::LineBreakMode::Clip) << "the distance below the button is whole";
            }
        }
        EXPECT_EQ(beside, 2) << "both profile lines lie beside the button";
    }
}

// The English texts are written for the room the row gives them: education and income, the line
// beside the greeting button, fit whole between x 70 and the button (less its 4-point gap) for
// every pair, as a translator shortens them ("Associate's", "/mo").
TEST_F(UserInfoCellTest, everyEducationAndIncomeLineFitsBesideTheButton)
{
    auto cell = build(0);
    // With the button at x 245 this is 245 - 4 - 70 = 171 points.
    const double room = cell->sendFate()->frame().minX() - 4 - 70;
    const auto& codes = CodeDictionaries::shared().userDictionary();
    ASSERT_TRUE(codes);
    auto member = testing::lily();
    // The line joins both texts, so a pair can be too wide where neither text is so alone; that is
    // why each degree is tried with each salary.
    for (const auto& [degree, degreeText] : (*codes)["104"].items()) {
        for (const auto& [salary, salaryText] : (*codes)["114"].items()) {
            member->degree = degree;
            member->salary = salary;
            const auto line = member->quickDesFor(7);
            EXPECT_LE(kit::ui::TextMeasurer::widthOfText(line, kit::ui::Font::systemFont(12)), room) << line;
        }
    }
}

TEST_F(UserInfoCellTest, selectionWhitensIntimacyLabelAndSummary)
{
    auto cell = build(5);
    const auto plain = linesDrawnAs(5, *cell);
    const auto white = linesDrawnAs(5, *cell, true);
    // Both references are drawn before the cell changes and have to differ, or the checks below
    // could not tell a white summary from a plain one.
    ASSERT_NE(plain, white);
    cell->setSelected(true, false);
    EXPECT_EQ(cell->intimateLable()->textColor(), kit::ui::Color::whiteColor());
    EXPECT_EQ(linesDrawnBy(*cell->infoView()), white);
    cell->setSelected(false, false);
    EXPECT_EQ(cell->intimateLable()->textColor(), kit::ui::Color::lightGrayColor());
    EXPECT_EQ(linesDrawnBy(*cell->infoView()), plain);
    // The selection is off by now, so the white lines come from the highlight alone.
    cell->setHighlighted(true, false);
    EXPECT_EQ(linesDrawnBy(*cell->infoView()), white);
}

TEST_F(UserInfoCellTest, impressionsReachTheSummaryOfListStyles)
{
    auto cell = UserInfoCell::create(kit::ui::TableViewCellStyle::Default, "userInfoCell");
    cell->setType(8);
    // The member holds only ids and this list holds their names, so "kind" can appear only if the
    // list has reached the summary.
    cell->setImpressAry(kit::Value::parse(R"([{"id":1,"desc":"kind"}])"));
    cell->createLayout();
    auto member = std::make_shared<UserInfo>();
    // Several styles stop drawing after the name when the age is 0, so the member is given one.
    member->age = 28;
    member->arrayImpress = kit::Value::parse("[1]");
    cell->setUserInfo(member);
    // The texts exist only after the view has drawn, so the drawing is forced first.
    cell->infoView()->displayIfNeeded();
    auto texts = cell->infoView()->drawnTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "kind"), texts.end()) << "the member's tag by its name";
}

} // namespace
} // namespace zelmora
