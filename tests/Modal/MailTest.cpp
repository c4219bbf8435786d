/*
 * Checks the parts of a mail that are derived from its raw fields: the link, the row height and
 * the plain text body. The height depends on the device as well as on the body, and the device
 * configuration is global, so the tests that measure set it first.
 */
#include "Modal/Mail.h"

#include "kit/media/TextMeasurer.h"
#include "kit/ui/Device.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zelmora;

TEST(Mail, voiceMailsLinkToTheFirstTwoPartsOfTheirId)
{
    struct Case {
        const char* msgId;
        uint32_t msgType;
        const char* link;
    };
    // For type 1 the link is the id cut before its second underscore, and an id with fewer
    // underscores is used whole. An empty first part still counts, so "_5678_9" gives "_5678".
    const Case cases[] = {
        { "1234_5678_90", 1, "1234_5678" },
        { "1234_5678", 1, "1234_5678" },
        { "12345678", 1, "12345678" },
        { "_5678_9", 1, "_5678" },
        { "1234_5678_90", 0, "http://127.0.0.1/ad" }, // Other mails keep the stored link.
        { "1234_5678_90", 9, "http://127.0.0.1/ad" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.msgId);
        Mail mail;
        mail.msg_id = c.msgId;
        mail.msgType = c.msgType;
        mail.setLinkurl("http://127.0.0.1/ad");
        EXPECT_EQ(mail.linkurl(), c.link);
    }
    Mail mail;
    mail.msg_id = "1_2_3_4";
    // Applies the same cut to msg_id itself, and does so without the mail being marked as voice.
    mail.normalizedMsgId();
    EXPECT_EQ(mail.msg_id, "1_2");
}

TEST(Mail, rowHeightsAreComputedOnceFromTheBodyAndTheDevice)
{
    kit::ui::Device::reset();
    Mail empty;
    EXPECT_EQ(empty.height(), 80u);
    Mail voice;
    voice.msgType = 1;
    EXPECT_EQ(voice.height(), 140u);

    Mail oneLine;
    oneLine.content = "Hello";
    // One line of the 16 point body font, rounded up, plus the 80 that an empty mail already
    // takes.
    uint32_t expected = static_cast<uint32_t>(std::ceil(kit::ui::TextMeasurer::lineHeight(kit::ui::Font::systemFont(16))) + 80);
    EXPECT_EQ(oneLine.height(), expected);
    oneLine.content = std::string(2000, 'x'); // The height is kept once computed.
    EXPECT_EQ(oneLine.height(), expected);

    Mail huge;
    huge.content = std::string(100000, 'x');
    // The upper bound is 2000 + 80. Only whole lines count, so the result may fall a little short
    // of it.
    EXPECT_LE(huge.height(), 2080u); // The body is measured at most 2000 points high, in whole lines.
    EXPECT_GT(huge.height(), 2050u);

    std::string body(600, 'x');
    Mail onPhone;
    onPhone.content = body;
    // onPhone was created before the switch and keeps its width of 260, even though its height is
    // first computed afterwards.
    kit::ui::Device::configure(kit::ui::DeviceConfiguration::tablet());
    Mail onTablet;
    onTablet.content = body;
    EXPECT_EQ(onPhone.width, 260u);
    EXPECT_EQ(onTablet.width, 640u);
    EXPECT_GT(onPhone.height(), onTablet.height());
    kit::ui::Device::reset();
}

TEST(Mail, aBodyRowIsAsHighAsTheLinesItsWordsFill)
{
    kit::ui::Device::reset();
    Mail mail;
    mail.content = "I love photography, mountaineering, conversations, architecture, philosophy, literature and "
                   "extraordinary adventures abroad, wonderful.";
    // The body row draws the text wrapped by words; cut between letters it would take fewer lines.
    const auto font = kit::ui::Font::systemFont(16);
    const double byWords =
        kit::ui::TextMeasurer::sizeOfText(mail.content, font, { 260, 2000 }, kit::ui::LineBreakMode::WordWrap).height;
    // Makes sure the sample text tells the two wrapping modes apart; if both gave the same height,
    // the check below would prove nothing.
    ASSERT_GT(byWords,
        kit::ui::TextMeasurer::sizeOfText(mail.content, font, { 260, 2000 }, kit::ui::LineBreakMode::CharacterWrap)
            .height);
    EXPECT_EQ(mail.height(), static_cast<uint32_t>(byWords + 80));
}

TEST(Mail, htmlBodiesBecomePlainText)
{
    Mail mail;
    // Both spellings of the line break become a newline and so does the opening paragraph tag,
    // hence two newlines before "Tom".
    mail.content = "Dear&nbsp;friend,<br />how are you?<br/><p>Tom &amp; Jerry</p>";
    mail.contentUnescapingFromHTML();
    EXPECT_EQ(mail.content, "Dear;friend,\nhow are you?\n\nTom & Jerry");
}
