/*
 * Checks what two kinds of member row, one for unread messages and one for contacts, paint for a
 * given member. No pixels are compared: a row draws into a context that records commands, and the
 * tests search these for pictures by name or place and for texts by content. Tests with a view
 * change the shared member and hand it over again before drawing. Expected positions are worked
 * out from measured text widths, so they hold for whatever font metrics the platform supplies.
 */
#include "Custom/FriendUserView.h"
#include "Custom/UnReadUserView.h"
#include "Modal/UserInfo.h"

#include "kit/media/Image.h"
#include "kit/media/TextMeasurer.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/DrawingContext.h"

#include <gtest/gtest.h>

namespace zelmora::testing {
namespace {

using kit::ui::Font;
using kit::ui::Rect;
using kit::ui::draw::DrawImage;
using kit::ui::draw::DrawText;

class MemberRowViewsTest : public ::testing::Test {
protected:
    // A template so that it serves both row types, which need only bounds() and draw(). Each call
    // draws afresh and so reflects the member set last.
    template<typename View>
    std::vector<kit::ui::DrawingCommand> drawn(View& view)
    {
        kit::ui::DrawingContext context(view.bounds());
        view.draw(context);
        return context.commands();
    }
    // Returns a copy of the first match, because the command list it is found in lives only as
    // long as the loop.
    template<typename View>
    std::optional<DrawImage> image(View& view, const std::string& name)
    {
        for (const auto& command : drawn(view)) {
            if (const auto* image = std::get_if<DrawImage>(&command);
                image && image->image && image->image->name() == name)
                return *image;
        }
        return std::nullopt;
    }
    template<typename View>
    std::vector<DrawText> texts(View& view)
    {
        std::vector<DrawText> found;
        for (const auto& command : drawn(view)) {
            if (const auto* text = std::get_if<DrawText>(&command))
                found.push_back(*text);
        }
        return found;
    }
    template<typename View>
    bool drawsText(View& view, const std::string& text)
    {
        // Kept in a variable because begin() and end() must come from the same list; two calls
        // would give two lists.
        auto all = texts(view);
        return std::any_of(all.begin(), all.end(), [&](const auto& drawnText) { return drawnText.text == text; });
    }

    kit::testing::UiPlatformReset platform;
    std::shared_ptr<UserInfo> member = std::make_shared<UserInfo>();
};

TEST_F(MemberRowViewsTest, theUnreadRowPreviewsVoicePictureAndGiftWithAFixedTextAndIcon)
{
    struct Case {
        uint32_t msgType;
        std::string text;
        const char* icon;
    };
    // Types 1, 6 and 1000 replace the stored message with a fixed text and an icon. Type 0 shows
    // the message itself, and 7 checks that a type outside these does the same.
    const Case cases[] = {
        { 1, "[Voice message]", "play_btn_s" },
        { 6, "[Picture]", "chat_image_s" },
        { 1000, "[Gift]", "chat_gift_sm" },
        { 0, "see you at eight", nullptr },
        { 7, "see you at eight", nullptr },
    };
    auto view = UnReadUserView::initWithFrame({ 0, 0, 320, 87 });
    member->uid = 9001;
    member->nickName = "Lily";
    member->mostRecentMessage = "see you at eight";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.msgType);
        member->msgType = c.msgType;
        view->setUser(member);
        EXPECT_TRUE(drawsText(*view, c.text));
        EXPECT_EQ(drawsText(*view, "see you at eight"), c.icon == nullptr) << "the stored text only for plain text";
        // Looks for all three icons each time: the view is reused, so one left over from the
        // previous case would be noticed.
        for (const char* icon : { "play_btn_s", "chat_image_s", "chat_gift_sm" }) {
            auto drawnIcon = image(*view, icon);
            // The null check comes first because building a std::string from a null pointer is
            // undefined.
            EXPECT_EQ(drawnIcon.has_value(), c.icon && std::string(c.icon) == icon) << icon;
            if (drawnIcon) {
                auto width = kit::ui::TextMeasurer::sizeOfText(c.text, Font::systemFont(15)).width;
                // The icon follows the text without a gap: the text starts at 72, so a width of
                // 100 would put the icon at 172.
                EXPECT_EQ(drawnIcon->rect, (Rect { 72 + width, 45, 21, 21 }));
            }
        }
    }
}

TEST_F(MemberRowViewsTest, theUnreadBadgeFollowsTheNicknameOnlyForUnreadMessages)
{
    auto view = UnReadUserView::initWithFrame({ 0, 0, 320, 87 });
    member->uid = 9001;
    member->nickName = "Lily";
    view->setUser(member);
    EXPECT_FALSE(image(*view, "red_circle")) << "no badge for 0 unread";

    member->unreadMsgNumber = 12;
    view->setUser(member);
    auto nameWidth = kit::ui::TextMeasurer::sizeOfText("Lily", Font::boldSystemFont(17)).width;
    // The badge stands 5 points after the nickname, measured in the bold 17-point font. The number
    // is expected in the same rectangle, on top of the circle.
    Rect circle { 72 + nameWidth + 5, 15, 16, 16 };
    auto badge = image(*view, "red_circle");
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->rect, circle);
    auto all = texts(*view);
    auto number = std::find_if(all.begin(), all.end(), [](const auto& text) { return text.text == "12"; });
    ASSERT_NE(number, all.end());
    EXPECT_EQ(number->rect, circle);
    EXPECT_EQ(number->color, kit::ui::Color::whiteColor());
}

TEST_F(MemberRowViewsTest, fixedEntriesDrawOnlyTheirOwnPictureAndAMissingTimeDrawsNothing)
{
    auto view = UnReadUserView::initWithFrame({ 0, 0, 320, 87 });
    // For uid 2 the row must issue no image command at all, while 9001 further down gets a picture
    // in the avatar's place.
    member->uid = 2;
    member->nickName = "Notices";
    view->setUser(member);
    for (const auto& command : drawn(*view))
        EXPECT_FALSE(std::holds_alternative<DrawImage>(command)) << kit::ui::describe(command);
    EXPECT_EQ(texts(*view).size(), 2u) << "the nickname and the empty preview, no time";

    member->uid = 9001;
    view->setUser(member);
    auto commands = drawn(*view);
    // Found by its rectangle, not by name, so the check does not depend on which picture stands in
    // for the avatar.
    auto avatar = std::find_if(commands.begin(), commands.end(), [](const auto& command) {
        const auto* image = std::get_if<DrawImage>(&command);
        return image && image->rect == Rect { 10, 12, 50, 62 };
    });
    EXPECT_NE(avatar, commands.end()) << "a member without an avatar shows the loading picture";
}

TEST_F(MemberRowViewsTest, theContactSummaryFallsBackToAgeAndIncomeWithoutMaritalStatus)
{
    // The degree is set from the start to show that education stays out until a marital status is
    // known; then it takes the place of income. The expected strings use the member's own
    // descriptions, so the test fixes the choice, order and separators, not the wording.
    member->age = 28;
    member->salary = "20";
    member->degree = "30";
    auto withoutMarriage = FriendUserView::summaryOf(*member);
    EXPECT_EQ(withoutMarriage, member->ageDescription() + " | " + member->incomeDescription());
    member->marriage = "1";
    EXPECT_EQ(FriendUserView::summaryOf(*member),
        member->ageDescription() + " | " + member->marriageDescription() + " | " + member->eduDescription());
}

TEST_F(MemberRowViewsTest, theOnlineMarkTellsPhoneFromComputerAndGreysWhenOffline)
{
    struct Case {
        uint32_t status;
        int32_t from;
        const char* mark;
    };
    const Case cases[] = { { 1, 1, "mobile" }, { 1, 0, "pc" }, { 0, 1, "mobile_gray" }, { 0, 0, "pc_gray" } };
    auto view = FriendUserView::initWithFrame({ 0, 0, 320, 87 });
    for (const auto& c : cases) {
        member->status = c.status;
        member->from = c.from;
        // The empty nickname checks that the 8-point gap remains without a text: the mark then
        // stands at 72 + 8 = 80.
        for (const char* name : { "", "Lily" }) {
            member->nickName = name;
            view->setUser(member);
            auto mark = image(*view, c.mark);
            ASSERT_TRUE(mark) << c.mark;
            double nameWidth = *name ? kit::ui::TextMeasurer::sizeOfText(name, Font::boldSystemFont(17)).width + 8 : 8;
            EXPECT_EQ(mark->rect, (Rect { 72 + nameWidth, 18, 12, 12 })) << c.mark << " '" << name << "'";
        }
    }
}

} // namespace
} // namespace zelmora::testing
