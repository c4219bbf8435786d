/*
 * Draws the mail list row and the mail body row into a recording context and compares the drawing
 * commands with expected lines of text. drawn() turns each image or text command into one line
 * with the help of where() and number(), so a check can compare a whole row or pick a line by its
 * place in the drawing order. The fixture fixes the time zone, the clock and the shared data
 * first, because the times shown depend on the clock and the writer's colour on the current user.
 * Tests change the same Mail between draws without setting it again, so they also rely on the view
 * reading it at each draw.
 */
#include "Mail/MailContentView.h"
#include "Mail/MailInfoView.h"

#include "Common/ShareData.h"
#include "Modal/Mail.h"
#include "Modal/UserInfo.h"
#include "kit/foundation/Date.h"
#include "kit/foundation/TimeZone.h"
#include "kit/media/Image.h"
#include "kit/media/TextMeasurer.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/DrawingContext.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace zelmora {
namespace {

namespace draw = kit::ui::draw;

// "%g" drops trailing zeros, so 15.0 becomes "15" and 20.5 stays "20.5". It keeps six significant
// digits, which is enough for the coordinates compared here.
std::string number(double value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

// A rectangle at x 15, y 40 that is 305 wide and 21 high becomes "15,40 305x21".
std::string where(const kit::ui::Rect& r)
{
    return number(r.x()) + "," + number(r.y()) + " " + number(r.width()) + "x" + number(r.height());
}

// One line per image or text drawn: what, where, and the text's size and colour.
std::vector<std::string> drawn(kit::ui::View& view)
{
    kit::ui::DrawingContext context;
    view.draw(context);
    std::vector<std::string> lines;
    for (const auto& command : context.drawingCommands()) {
        // Commands of other kinds match neither branch and leave no line, so the line counts in
        // the tests count images and texts only.
        if (auto* image = std::get_if<draw::DrawImage>(&command)) {
            lines.push_back("image " + image->image->name() + " " + where(image->rect));
        } else if (auto* text = std::get_if<draw::DrawText>(&command)) {
            auto c = text->color;
            char colour[16];
            // Channels are fractions of 1. Adding 0.5 before the cast rounds to the nearest whole
            // number, so a channel that comes back as 100.99 still prints as 101 and not 100.
            std::snprintf(colour, sizeof colour, "%d,%d,%d", int(c.red * 255 + 0.5), int(c.green * 255 + 0.5),
                int(c.blue * 255 + 0.5));
            // Text with an alpha of 0 is still a drawing command, so it gets a line like any other
            // and is told apart by " clear" at the end.
            lines.push_back("text \"" + text->text + "\" " + where(text->rect) + " " + number(text->font.pointSize)
                + " " + colour + (c.alpha == 0 ? " clear" : ""));
        }
    }
    return lines;
}

class MailRowViews : public ::testing::Test {
protected:
    MailRowViews()
    {
        // The zone has to be set before at() is called below, since at() reads its fields in the
        // process zone.
        EXPECT_TRUE(kit::TimeZone::setProcessZone("Asia/Shanghai"));
        // 2026-03-14 15:30:00 local time.
        platform.clock->setWall(at(2026, 3, 14, 15, 30));
        ShareData::resetSharedInstance();
    }
    ~MailRowViews() override
    {
        // The zone belongs to the whole process, so it is put back before another test can see it.
        kit::TimeZone::resetProcessZone();
        ShareData::resetSharedInstance();
    }
    // Turns local date fields into seconds since 1970. The fields must name a real date, because
    // the result is dereferenced directly.
    static double at(int y, int mo, int d, int h, int mi, int s = 0)
    {
        return kit::TimeZone::process().date({ y, mo, d, h, mi, s })->timeIntervalSince1970();
    }

    kit::testing::UiPlatformReset platform;
};

TEST_F(MailRowViews, relativeTimesInEnglishAndInChinese)
{
    struct Case {
        const char* sent;
        double age; // Seconds before now, from the clock.
        const char* english;
        const char* chinese;
    };
    // The text holds minutes only, so the age is set by moving the clock past the sent minute.
    const Case cases[] = {
        { "2026-03-14 15:30", 59, "Just now", "刚才" },
        { "2026-03-14 15:30", 61, "1 min ago", "1分钟前" },
        { "2026-03-14 15:30", 3599, "59 min ago", "59分钟前" },
        { "2026-03-14 15:30", 3600, "15:30", "今天15:30" },
        { "2026-03-13 23:50", 0, "03-13 23:50", "03-13 23:50" },
        { "2026-03-14 15:40", 0, "Just now", "刚才" },
        { "", 0, "", "" },
    };
    // LANG is copied into a string because setenv may invalidate the pointer that getenv returned.
    // An unset LANG is kept as an empty string, and the last line of the test then unsets it
    // again.
    const std::string oldLang = std::getenv("LANG") ? std::getenv("LANG") : "";
    for (const char* lang : { "en_US.UTF-8", "zh_CN.UTF-8" }) {
        ::setenv("LANG", lang, 1);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(lang) + " " + c.sent + " +" + number(c.age));
            // An age of 61 puts the clock at 15:31:01, one full minute after 15:30, and 3600 puts
            // it at 16:30, where the relative form gives way to the time of day. The 15:40 row is
            // sent ten minutes ahead of the clock and still reads as just now.
            platform.clock->setWall(at(2026, 3, 14, 15, 30) + c.age);
            EXPECT_EQ(MailInfoView::newTimeString(c.sent), lang[0] == 'z' ? c.chinese : c.english);
        }
    }
    oldLang.empty() ? ::unsetenv("LANG") : ::setenv("LANG", oldLang.c_str(), 1);
}

TEST_F(MailRowViews, aListRowDrawsFlagsAfterTheNicknameAndTheReadState)
{
    auto mail = std::make_shared<Mail>();
    mail->user_info_nickname = "Anna";
    mail->user_info_detail = "28, Beijing";
    mail->summary = "See you";
    mail->send_time_string = "2026-03-14 15:30";
    mail->rude_type = 2;
    mail->read_free = 1;
    mail->to_status = 2;
    auto view = MailInfoView::initWithFrame({ 0, 0, 320, 65 });
    view->setMail(mail);
    // The whole vector is compared, so the order of drawing counts as well: the nickname comes
    // fourth, after the time, and the read state mark comes last.
    EXPECT_EQ(drawn(*view),
        (std::vector<std::string> { "image mail_has_stamp 234,0 76x38",
            "text \"Summary: ... See you ...\" 15,40 305x21 12 101,101,101",
            "text \"Just now\" 230,22 62x21 11 101,101,101", "text \"Anna\" 15,13 200x22 17 51,51,51",
            "image mail_reply 295,20 18x18" }));

    // A sender flag sits right after the nickname; an ad row draws its own flag and the unread mark.
    double nameWidth = kit::ui::TextMeasurer::sizeOfText("Anna", kit::ui::Font::boldSystemFont(17)).width;
    struct Case {
        uint32_t rudeType;
        const char* flag;
    };
    for (const auto& c :
        { Case { 3, "flag_zshy" }, Case { 4, "flag_fxby" }, Case { 5, "flag_gjhy" }, Case { 9, "flag_ad" } }) {
        SCOPED_TRACE(c.flag);
        mail->rude_type = c.rudeType;
        mail->to_status = 0;
        auto lines = drawn(*view);
        ASSERT_EQ(lines.size(), 5u);
        // The flag's x is the nickname's left edge of 15, plus the measured width of the name,
        // plus a gap of 8. A name 40 wide would put it at 63. The width must be measured in the
        // font the row uses for the nickname, bold 17.
        EXPECT_EQ(lines[3], "image " + std::string(c.flag) + " " + number(nameWidth + 15 + 8) + ",18 15x15");
        EXPECT_EQ(lines[4], "image mail_unread 295,20 18x18");
    }

    // Mail that costs a stamp shows the sender's details instead of the summary.
    mail->read_free = 0;
    mail->rude_type = 0;
    // With rude_type 0 and to_status 7 the row has neither a flag nor a read state mark, which
    // leaves three lines with the nickname at index 2.
    mail->to_status = 7;
    auto lines = drawn(*view);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "text \"28, Beijing\" 15,40 305x21 12 101,101,101");

    view->setHighlighted(true);
    EXPECT_EQ(drawn(*view)[2], "text \"Anna\" 15,13 200x22 17 255,255,255");
}

TEST_F(MailRowViews, aBodyRowColoursItsWriterAndHasTwoReducedLooks)
{
    auto me = std::make_shared<UserInfo>();
    me->uid = 42;
    // The writer's colour depends on whether from_uid equals the current user's uid. Mail from 42
    // is drawn in 3,85,158, and mail from 7 further down in 186,0,46.
    ShareData::sharedInstance().setCurUserInfo(me);
    auto mail = std::make_shared<Mail>();
    mail->user_info_nickname = "Anna";
    mail->send_time_string = "2026-03-14 15:30";
    mail->content = "Hello";
    mail->from_uid = 42;
    // The row takes the height of its text from the mail, so this 20 is the 20 in "260x20" below.
    mail->setHeight(20);
    auto view = MailContentView::initWithFrame({ 0, 0, 320, 80 }, true);
    view->setMail(mail);
    auto lines = drawn(*view);
    ASSERT_EQ(lines.size(), 3u);
    // The 21 characters reach only as far as the width, so the rest of the line is left open here
    // and the colour is looked for separately.
    EXPECT_EQ(lines[0].substr(0, 21), "text \"Anna\" 24,10 272");
    EXPECT_NE(lines[0].find("3,85,158"), std::string::npos);
    EXPECT_EQ(lines[2], "text \"Hello\" 24,37 260x20 16 51,51,51");

    mail->from_uid = 7;
    EXPECT_NE(drawn(*view)[0].find("186,0,46"), std::string::npos);

    view->setNoStamp(true);
    lines = drawn(*view);
    ASSERT_EQ(lines.size(), 4u);
    // Without a stamp the writer's name is still drawn, but fully transparent, so it keeps index 0
    // and the image and the smaller text follow at 2 and 3.
    EXPECT_NE(lines[0].find(" clear"), std::string::npos);
    EXPECT_EQ(lines[2], "image more_list_light.png 35,2 23x27");
    EXPECT_EQ(lines[3], "text \"Hello\" 72,7 240x14 12 181,137,137");

    // The no-stamp look is still switched on here, so this checks that the second look takes over
    // from it: two lines remain and the image moves from 35,2 to 30,12.
    view->setNoContract(true);
    lines = drawn(*view);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "image more_list_light.png 30,12 23x27");
}

} // namespace
} // namespace zelmora
