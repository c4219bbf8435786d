/*
 * Checks what a recommendation tile paints with and without a member, by comparing its recorded
 * drawing commands in exact order: the frame first, then the avatar if there is one, then two
 * lines of text. The greeting button is a subview, so it is inspected directly and does not appear
 * among the commands. The expected centring and clipping figures refer to the fixture tile's width
 * of 97 points.
 */
#include "Custom/RecommendItemView.h"

#include "Modal/UserInfo.h"
#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/media/Image.h"
#include "kit/media/TextMeasurer.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/Button.h"
#include "kit/ui/DrawingContext.h"
#include "kit/ui/Label.h"
#include "tests/Custom/UserInfoViewTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace zelmora {
namespace {

namespace draw = kit::ui::draw;
using kit::ui::Color;
using kit::ui::Rect;

class RecommendItemViewTest : public ::testing::Test {
protected:
    // What the tile draws now, as it stands: only the commands that put something on the canvas.
    static std::vector<kit::ui::DrawingCommand> drawn(RecommendItemView& tile)
    {
        kit::ui::DrawingContext context(tile.bounds());
        tile.draw(context);
        return context.drawingCommands();
    }

    // Looks at the first command only, which also checks that the frame is painted before, and so
    // beneath, everything else. The pointer refers into the given list, which must outlive it; it
    // is null for an empty list or another kind of command.
    static const draw::StrokeRect* frameIn(const std::vector<kit::ui::DrawingCommand>& commands)
    {
        return commands.empty() ? nullptr : std::get_if<draw::StrokeRect>(&commands.front());
    }

    kit::testing::UiPlatformReset platform;
    // The x of 110 is deliberately not zero: drawing that used the tile's frame instead of its
    // bounds would be off by that much.
    std::shared_ptr<RecommendItemView> tile = RecommendItemView::create({ 110, 0, 97, 166 });
    // Twice the 55 x 68 points in which it is drawn, so the picture has to be scaled down but
    // keeps its proportions.
    std::shared_ptr<kit::ui::Image> avatar = std::make_shared<kit::ui::Image>(110, 136, 1);
};

TEST_F(RecommendItemViewTest, aTileWithoutMemberShowsTheFrameTheAvatarAndTheGreetingButton)
{
    EXPECT_EQ(tile->backgroundColor(), Color::clear());
    auto button = tile->fateBtn();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->superview().get(), tile.get());
    EXPECT_EQ(button->frame(), (Rect { 21, 132, 56, 23 }));
    EXPECT_EQ(button->titleForState(kit::ui::ControlState::Normal), kit::localized("match_send_fate"));
    EXPECT_EQ(button->titleLabel()->font(), kit::ui::Font::systemFont(13));
    ASSERT_TRUE(button->backgroundImageForState(kit::ui::ControlState::Normal));
    EXPECT_EQ(button->backgroundImageForState(kit::ui::ControlState::Normal)->name(), "reg_red_2");

    // Centred on the tile, (97 - 65) / 2 = 16. The avatar at x = 21, 55 wide, leaves 5 points to
    // the frame on either side.
    const draw::StrokeRect grey { { 16, 9, 65, 78 }, Color::rgb255(213, 213, 213), 1 };
    auto bare = drawn(*tile);
    ASSERT_EQ(bare.size(), 1u);
    ASSERT_TRUE(frameIn(bare));
    EXPECT_EQ(*frameIn(bare), grey);

    tile->setAvatarImage(avatar);
    auto withAvatar = drawn(*tile);
    ASSERT_EQ(withAvatar.size(), 2u) << "no texts without a member";
    EXPECT_EQ(*frameIn(withAvatar), grey);
    EXPECT_EQ(withAvatar[1], kit::ui::DrawingCommand(draw::DrawImage { avatar, { 21, 13, 55, 68 }, 1 }));
}

TEST_F(RecommendItemViewTest, aMembersAgeEducationAndPlaceAreCentredUnderTheAvatar)
{
    auto member = testing::lily();
    // Here the picture comes with the member rather than through setAvatarImage(), and has to end
    // up in the same place.
    member->avatarImage = avatar;
    tile->setRecommendUser(member);
    auto commands = drawn(*tile);
    ASSERT_EQ(commands.size(), 4u);
    ASSERT_TRUE(frameIn(commands));
    EXPECT_EQ(commands[1], kit::ui::DrawingCommand(draw::DrawImage { avatar, { 21, 13, 55, 68 }, 1 }));
    struct Line {
        std::string text;
        double y;
    };
    // The frame ends at 9 + 78 = 87, so both lines lie below it, 18 points apart.
    const Line lines[] = { { kit::format("28/%@", member->eduDescription()), 92 },
        { member->wholeLocationDescription(), 110 } };
    for (size_t index = 0; index < 2; ++index) {
        SCOPED_TRACE(lines[index].text);
        auto text = std::get_if<draw::DrawText>(&commands[2 + index]);
        ASSERT_TRUE(text);
        EXPECT_EQ(text->text, lines[index].text);
        EXPECT_GT(text->rect.width(), 0);
        // Equal margins mean twice x plus the width gives 97: a text 37 wide would have to start
        // at 30, as 60 + 37 = 97.
        EXPECT_DOUBLE_EQ(text->rect.x() * 2 + text->rect.width(), 97) << "centred on the tile's 97 points";
        EXPECT_EQ(text->rect.y(), lines[index].y);
        EXPECT_EQ(text->rect.height(), 11);
        EXPECT_EQ(text->font, kit::ui::Font::systemFont(10));
    }

    tile->setRecommendUser(nullptr);
    EXPECT_EQ(drawn(*tile).size(), 1u) << "a tile left without a member keeps no one's avatar";
}

TEST_F(RecommendItemViewTest, aPlaceWiderThanTheTileKeepsItsStartAndEndsInAnEllipsis)
{
    auto member = testing::lily();
    member->location = "15";      // Inner Mongolia
    member->subLocation = "1505"; // Tongliao
    tile->setRecommendUser(member);
    auto commands = drawn(*tile);
    // This member is given no avatar, so the commands are the frame, the age line and the place,
    // which puts the place at index 2.
    ASSERT_EQ(commands.size(), 3u);
    auto place = std::get_if<draw::DrawText>(&commands[2]);
    ASSERT_TRUE(place);
    // The command carries the whole place name; it is shortened only when the text is laid out in
    // its rectangle.
    ASSERT_EQ(place->text, member->wholeLocationDescription());
    ASSERT_GT(kit::ui::TextMeasurer::widthOfText(place->text, place->font), 97) << "the case needs a long place";
    EXPECT_GE(place->rect.minX(), 0);
    EXPECT_LE(place->rect.maxX(), 97);
    // Lays the text out with the command's own font, size and mode, since the ellipsis appears
    // only in the resulting line.
    auto lines = kit::ui::TextMeasurer::linesOfText(place->text, place->font, place->rect.size, place->mode);
    ASSERT_EQ(lines.size(), 1u);
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(lines[0].text.rfind("Inner", 0), 0u) << lines[0].text;
    EXPECT_NE(lines[0].text.find("\u2026"), std::string::npos) << lines[0].text;
}

} // namespace
} // namespace zelmora
