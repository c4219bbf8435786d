/*
 * Checks how a chat message becomes a ready-to-draw row: kind, height, rectangles, pictures, text,
 * file path and time stamp. A test makes a message with the fixture, has a unit lay it out and
 * compares the unit's fields with worked-out numbers. Calling createDataWithChatMessage again lays
 * the same unit out anew after its message, frames or failure flag changed. The stamp tests go
 * through initWithChatMessage and the shared data, whose list of stamped messages grows with the
 * calls, so there the order of calls decides the result.
 */
#include "tests/Chat/ChatLayoutFixture.h"

#include "Common/ZelmoraLocalData.h"
#include "kit/foundation/FileManager.h"
#include "kit/media/Image.h"
#include "kit/media/ImageEncoder.h"
#include "kit/media/TextMeasurer.h"

using namespace zelmora;
using kit::ui::Rect;
using kit::ui::Size;

namespace {

using Unit = ChatViewDrawDataUnit;

struct ChatViewDrawDataTest : zelmora::testing::ChatLayoutFixture { };

std::shared_ptr<kit::ui::Image> frameOf(int width, int height) { return std::make_shared<kit::ui::Image>(width, height, 1); }

// The laid-out text with each emoticon written as {image name}.
std::string shownText(const Unit& unit)
{
    std::string shown;
    // Runs with a visible delegate take the pictures in array order, so drawImagesArray must
    // follow the text. With too few pictures at() throws and the test fails.
    size_t next = 0;
    for (const auto& line : unit.cTFrame->lines()) {
        for (const auto& run : line.runs) {
            const auto& style = unit.cTFrame->style(run);
            if (!style.runDelegate)
                shown += unit.cTFrame->text(run);
            else if (style.runDelegate->width > 0)
                shown += "{" + unit.drawImagesArray.at(next++).imageName + "}";
        }
    }
    return shown;
}

double textWidth(const char* text) { return kit::ui::TextMeasurer::widthOfText(text, kit::ui::Font::systemFont(15)); }

} // namespace

TEST_F(ChatViewDrawDataTest, theSharedDataTakesTheWindowWidthAndStretchableBubbles)
{
    EXPECT_EQ(data->chatViewWidth, 320);
    EXPECT_EQ(data->right_bubbleImage->capInsets().left, 20);
    EXPECT_EQ(data->left_bubbleImage->capInsets().top, 30);
    EXPECT_EQ(data->avatarBgImage->name(), "image_avatar");
    EXPECT_EQ(data->yourAvatarImage->name(), "image_loading_m.png"); // The partner has no avatar image.
}

// An own bubble ends at x 265, beside the avatar, and a partner's starts at 55. An own voice
// bubble 101 wide therefore starts at 265 - 101 = 164. In these cases the row is 25 higher than
// its bubble.
TEST_F(ChatViewDrawDataTest, rowKindsHeightsAndRectanglesBySideAndKind)
{
    struct Case {
        const char* name;
        int32_t type;
        bool own;
        int32_t status;
        const char* length; // attachmentData
        int frames;         // 0 none, else a frame of that size
        bool failed;
        int32_t kind;
        double height;
        Rect bubble;
        Rect content;
        Rect mark;          // touchRect_2
        Rect sending;
    };
    // A failed emoticon is laid out as its text, so the expected size is measured instead of
    // written as fixed numbers.
    double hug = kit::ui::TextMeasurer::sizeOfText("hug", kit::ui::Font::systemFont(15), { 200, 0 }, kit::ui::LineBreakMode::WordWrap).width;
    double hugHeight = kit::ui::TextMeasurer::sizeOfText("hug", kit::ui::Font::systemFont(15)).height;
    // A picture's bubble is 13 higher than the picture. The 240 frame shrinks to 60, giving 73 for
    // the emoticon and 73 + 25 = 98 for the gift with its extra line. The mark and the sending
    // sign start 20 left of an own bubble (71 - 20 = 51) or 1 right of a partner's (155 + 1 =
    // 156).
    const Case cases[] = {
        { "own voice 5 s", 1, true, 0, "5000", 0, false, Unit::Voice, 65, { 164, 10, 101, 40 }, { 190, 22, 30, 30 }, {}, {} },
        { "partner voice 61 s", 1, false, 0, "61000", 0, false, Unit::Voice, 65, { 55, 10, 196, 40 }, { 110, 22, 30, 30 }, {}, {} },
        { "own voice 36 s", 1, true, 2, "36999", 0, false, Unit::Voice, 65, { 71, 10, 194, 40 }, { 190, 22, 30, 30 }, { 51, 20, 19, 19 }, {} },
        { "own voice sending", 1, true, 1, "999", 0, false, Unit::Voice, 65, { 176, 10, 89, 40 }, {}, {}, { 156, 20, 19, 19 } },
        { "own photo sending, no file", 6, true, 1, "", 0, false, Unit::Photo, 100, { 165, 10, 100, 75 }, { 172, 16, 80, 62 }, {}, { 145, 20, 19, 19 } },
        { "partner photo, no file", 6, false, 2, "", 0, false, Unit::Photo, 100, { 55, 10, 100, 75 }, { 68, 16, 80, 62 }, { 156, 20, 19, 19 }, {} },
        { "own gift loading", 1000, true, 0, "", 0, false, Unit::Gift, 100, { 165, 10, 100, 75 }, { 172, 16, 80, 62 }, {}, {} },
        { "own gift with frames", 1000, true, 0, "", 240, false, Unit::Gift, 123, { 185, 10, 80, 98 }, { 192, 16, 60, 60 }, {}, {} },
        { "partner emoticon with frames", 1001, false, 0, "", 240, false, Unit::AnimatedEmoticon, 98, { 55, 10, 80, 73 }, { 68, 16, 60, 60 }, {}, {} },
        { "own emoticon failed", 1001, true, 0, "", 0, true, Unit::AnimatedEmoticon, hugHeight + 45,
            { 235 - hug, 10, hug + 30, hugHeight + 20 }, { 247 - hug, 20, hug, hugHeight }, {}, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto made = message(c.type, c.own, c.status, c.type == 1001 ? "hug" : "");
        made->attachmentData = c.length;
        auto unit = unstampedUnit(made);
        // Frames and the failure flag are set after the first layout, so a second one is needed
        // before the rectangles follow them.
        if (c.frames || c.failed) {
            if (c.frames)
                unit->chatImagesAry = { frameOf(c.frames, c.frames) };
            unit->emDownFailed = c.failed;
            unit->createDataWithChatMessage(made);
        }
        EXPECT_EQ(unit->chatViewType, c.kind);
        EXPECT_DOUBLE_EQ(unit->chatViewHeight, c.height);
        EXPECT_EQ(unit->touchRect_1, c.bubble);
        EXPECT_EQ(unit->contentRect, c.content);
        EXPECT_EQ(unit->touchRect_2, c.mark);
        EXPECT_EQ(unit->sendingRect, c.sending);
        EXPECT_EQ(unit->sendingAnimating, c.status == 1);
        EXPECT_EQ(unit->avatarImageRect, (Rect { c.own ? 270.0 : 14.0, 13, 36, 36 }));
        EXPECT_EQ(unit->avatarBgImageRect, (Rect { c.own ? 266.0 : 10.0, 10, 44, 44 }));
    }
}

// Lengths are milliseconds as text, cut to whole seconds and raised to at least 1, so 1999, 0,
// -999 and junk all show 1s. Status 3 and 4 count as playing. At status 1 the length text is
// empty, yet the width still follows the length.
TEST_F(ChatViewDrawDataTest, voiceRowsShowWholeSecondsAndTheSpeakerWhilePlaying)
{
    struct Case {
        const char* length;
        int32_t status;
        const char* shown;
        double bubbleWidth;
        bool playing;
    };
    // The width is 86 plus 3 for each second: 36 s gives 86 + 108 = 194. 37 s would give 197 and
    // is held at 196.
    const Case cases[] = {
        { "0", 0, "1s", 89, false }, { "999", 3, "1s", 89, true }, { "-999", 4, "1s", 89, true }, { "1999", 0, "1s", 89, false },
        { "36000", 0, "36s", 194, false }, { "37000", 0, "37s", 196, false }, { "61000", 0, "61s", 196, false },
        { "5000", 1, "", 101, false }, { "junk", 0, "1s", 89, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        auto made = message(1, false, c.status);
        made->attachmentData = c.length;
        auto unit = unstampedUnit(made);
        EXPECT_EQ(unit->audioLengthString, c.shown);
        EXPECT_EQ(unit->touchRect_1.width(), c.bubbleWidth);
        EXPECT_EQ(unit->playingAnimating, c.playing);
        EXPECT_EQ(unit->animatingRect, (Rect { 70, 15, 29, 29 }));
    }
}

TEST_F(ChatViewDrawDataTest, imagesAreHalvedIntoTheirLimitsAndSmallSidesRaisedTo30)
{
    struct Case {
        Size size;
        int type;
        Size shown;
    };
    const Case cases[] = {
        { { 1000, 1500 }, Unit::PhotoImage, { 125, 187.5 } }, { { 40, 20 }, Unit::PhotoImage, { 40, 30 } },
        { { 200, 300 }, Unit::PhotoImage, { 200, 300 } }, { { 201, 10 }, Unit::PhotoImage, { 100.5, 30 } },
        { { 240, 240 }, Unit::AnimatedImage, { 60, 60 } }, { { 115, 115 }, Unit::AnimatedImage, { 115, 115 } },
        { { 116, 50 }, Unit::AnimatedImage, { 58, 30 } }, { { 20, 31 }, Unit::AnimatedImage, { 30, 31 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size.width);
        EXPECT_EQ(Unit::reSetImageSize(c.size, c.type), c.shown);
    }
}

TEST_F(ChatViewDrawDataTest, aStoredPhotoIsShownScaledAndMissingFilesShowPlaceholders)
{
    auto made = message(6, true, 0);
    made->msgId = "1741580000123456";
    auto folder = ZelmoraLocalData::getCurrentUserStoreageSubDirectory("Image");
    auto photo = kit::ui::Image(400, 600, 1);
    ASSERT_FALSE(kit::FileManager::writeFileAtomically(folder / (made->msgId + ".jpg"),
        kit::media::ImageEncoder::jpegRepresentation(photo, 0.8)).isError());
    auto unit = unstampedUnit(made);
    // Only the rectangle shrinks, by one halving; chatImage keeps the file's full size. The row is
    // 300 + 13 + 25 = 338 high.
    EXPECT_EQ(unit->contentRect.size, (Size { 200, 300 }));
    EXPECT_EQ(unit->chatImage->size(), (Size { 400, 600 }));
    EXPECT_DOUBLE_EQ(unit->chatViewHeight, 338);

    // No file was written for this id, so the next layout must drop the loaded photo for a
    // placeholder, and the status picks which one.
    made->msgId = "1741580000999999";
    unit->createDataWithChatMessage(made);
    EXPECT_EQ(unit->chatImage->name(), "chat_image_f");
    made->msgStatus = 1;
    unit->createDataWithChatMessage(made);
    EXPECT_EQ(unit->chatImage->name(), "chat_image_d");
}

// The id becomes part of a path, so an id with a slash or a parent step gives no path at all.
// Videos have no extension, and the text and gift types have no file.
TEST_F(ChatViewDrawDataTest, filePathsFollowTheKindAndRefuseUnsafeIds)
{
    struct Case {
        int32_t type;
        const char* id;
        const char* expected; // Relative to the member's folder; empty: none.
    };
    const Case cases[] = {
        { 6, "123", "Image/123.jpg" }, { 1, "123", "Speech/123.amr" }, { 7, "123", "Video/123" }, { 0, "123", "" },
        { 1000, "123", "" }, { 6, "../123", "" }, { 1, "a/b", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        auto made = message(c.type, true);
        made->msgId = c.id;
        auto path = unstampedUnit(made)->filePath();
        if (*c.expected)
            EXPECT_EQ(path, ZelmoraLocalData::getCurrentUserStoreageDirectory() / c.expected);
        else
            EXPECT_FALSE(path.has_value());
    }
}

// The steps share one data object and build on each other: a stamped message joins timeShowArray
// and later messages are compared with it, so reordering the steps changes the results.
TEST_F(ChatViewDrawDataTest, timeStampsCompareOnlyTheDayOfTheMonthAndTheMinute)
{
    struct Step {
        const char* name;
        int64_t createdAt;
        const char* stamp; // Empty: none.
    };
    // Hours are ignored: 11:04 is 59 minutes after 10:05, but the minute numbers 4 and 5 differ by
    // 1, so no stamp appears. After 11:30, 11:33 is too close and 11:40 far enough. A message
    // older than the first is matched by day number, so 9 February counts as the same day as 9
    // March.
    const Step steps[] = {
        { "the first row is always stamped", at(10, 10, 5), "10:05:00" },
        { "the next hour, one minute number apart", at(10, 11, 4), "" },
        { "later today, minutes far apart", at(10, 11, 30), "11:30:00" },
        { "yesterday, before the first: the date", at(9, 9, 0), "2026-03-09" },
        { "between the first and the last", at(9, 9, 20), "" },
        { "after the last, today again, close", at(10, 11, 33), "" },
        { "today after the last, far", at(10, 11, 40), "11:40:00" },
        { "the 9th of February: the first's day of the month, not today", at(9, 9, 30, 2), "" },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        auto made = message(0, true, 0, "hi");
        made->createdAt = step.createdAt;
        auto unit = Unit::initWithChatMessage(made, data);
        EXPECT_EQ(unit->timeString, step.stamp);
        // The bubble's top is 25 - createdTimeHeight, so a row without a stamp moves up by 15 to
        // 10.
        EXPECT_EQ(unit->createdTimeHeight, *step.stamp ? 0 : 15);
        EXPECT_EQ(unit->touchRect_1.y(), *step.stamp ? 25 : 10);
    }
    // The list is kept in time order, not order of arrival: the 9 March message was stamped third
    // but stands first.
    std::vector<int64_t> order;
    for (const auto& kept : data->timeShowArray)
        order.push_back(kept->createdAt);
    EXPECT_EQ(order, (std::vector<int64_t> { at(9, 9, 0), at(10, 10, 5), at(10, 11, 30), at(10, 11, 40) }));
}

TEST_F(ChatViewDrawDataTest, aStampIsCentredAndSurvivesLayingOutAgain)
{
    auto made = message(1000, true, 1, "rose");
    made->createdAt = at(9, 8, 0);
    auto unit = Unit::initWithChatMessage(made, data);
    ASSERT_EQ(unit->timeString, "2026-03-09");
    auto size = kit::ui::TextMeasurer::sizeOfText("2026-03-09", kit::ui::Font::systemFont(12));
    EXPECT_EQ(unit->timeStringRect, (Rect { (320 - size.width) / 2, 3, size.width, size.height }));
    EXPECT_DOUBLE_EQ(unit->chatViewHeight, 115);

    // Laying out again must keep the stamp and the frames and must not list the message a second
    // time. A 100 x 80 frame fits unhalved, so the height is 80 + 13 + 25, plus 25 for the gift
    // line and 15 for the stamp, 158 in all.
    unit->chatImagesAry = { frameOf(100, 80) };
    made->msgStatus = 0;
    unit->createDataWithChatMessage(made);
    EXPECT_EQ(unit->timeString, "2026-03-09");
    EXPECT_EQ(unit->chatImagesAry.size(), 1u);
    EXPECT_DOUBLE_EQ(unit->chatViewHeight, 80 + 53 + 25); // The gift line's 25 points.
    EXPECT_FALSE(unit->sendingAnimating);
    EXPECT_EQ(data->timeShowArray.size(), 1u);
}

// A code runs from the nearest opening bracket to the closing one, so in "[[smile]" the first
// bracket stays as text. Unknown, unclosed or pictureless codes keep their characters, and
// multi-byte text around a code must come through whole.
TEST_F(ChatViewDrawDataTest, emoticonCodesBecomePicturesOnlyWhereTheTableKnowsThem)
{
    struct Case {
        const char* text;
        const char* shown;
    };
    const Case cases[] = {
        { "hi [smile] there", "hi {001} there" },
        { "[unknown] x", "[unknown] x" },
        { "a]b[smile]", "a]b{001}" },
        { "[[smile]", "[{001}" },
        { "x [smile", "x [smile" },
        { "[empty] is no picture", "[empty] is no picture" },
        { "[smile][cry]", "{001}{009}" },
        { "你好[heart]世界", "你好{025}世界" },
        { "]", "]" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto unit = unstampedUnit(message(0, true, 0, c.text));
        EXPECT_EQ(shownText(*unit), c.shown);
        for (const auto& image : unit->drawImagesArray)
            EXPECT_EQ(image.rect.size, (Size { 20, 20 }));
    }
}

TEST_F(ChatViewDrawDataTest, anEmoticonThatWrapsIsPlacedAtTheStartOfItsLine)
{
    // A word that nearly fills the 200 points, then a picture that no longer fits beside it.
    std::string words = "a";
    // The loop ends when one more letter would reach 199, so the room left on the line is at most
    // that letter plus 1 point, too little for a 20 point picture.
    while (textWidth((words + "a").c_str()) < 199)
        words += "a";
    auto unit = unstampedUnit(message(0, false, 0, words + "[cry]tail"));
    ASSERT_EQ(unit->cTFrame->lines().size(), 2u);
    ASSERT_EQ(unit->drawImagesArray.size(), 1u);
    const auto& second = unit->cTFrame->lines()[1];
    EXPECT_EQ(unit->drawImagesArray[0], (Unit::DrawImage { "009", { 0, second.origin.y - 3.5, 20, 20 } }));
    // The content is as wide as its widest line, here the first, and as high as both lines'
    // ascents and descents with no gap between them.
    EXPECT_DOUBLE_EQ(unit->contentRect.width(), textWidth(words.c_str()));
    EXPECT_DOUBLE_EQ(unit->contentRect.height(),
        unit->cTFrame->lines()[0].ascent + unit->cTFrame->lines()[0].descent + second.ascent + second.descent);
}

// Blue needs both the type 1002 and a received message; the same type sent by the user stays
// black. Either way it is laid out as a plain text row.
TEST_F(ChatViewDrawDataTest, aReceivedServiceMailIsBlueAndEverythingElseBlack)
{
    struct Case {
        int32_t type;
        bool own;
        kit::ui::Color colour;
    };
    const Case cases[] = { { 1002, false, kit::ui::Color::rgb255(25, 75, 173) }, { 1002, true, kit::ui::Color::black() },
        { 0, false, kit::ui::Color::black() } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        auto unit = unstampedUnit(message(c.type, c.own, 0, "Your mail"));
        const auto& style = unit->cTFrame->style(unit->cTFrame->lines().at(0).runs.at(0));
        EXPECT_EQ(style.foregroundColor, c.colour);
        EXPECT_EQ(style.font.name, "Helvetica-Light");
        EXPECT_EQ(style.strokeWidth, -1.0);
        EXPECT_EQ(unit->chatViewType, Unit::Text);
    }
}

TEST_F(ChatViewDrawDataTest, theBundledEmoticonTableNamesImagesThatShip)
{
    auto table = loadFaceDictionary();
    ASSERT_EQ(table->size(), 40u);
    EXPECT_EQ(table->at("[smile]"), "001");
    // A table entry without its picture would load as a placeholder, so each name is tried.
    for (const auto& [code, name] : *table) {
        SCOPED_TRACE(code);
        EXPECT_EQ(code.front(), '[');
        EXPECT_EQ(code.back(), ']');
        EXPECT_FALSE(kit::ui::Image::imageNamed(name)->isPlaceholder());
    }
    EXPECT_FALSE(kit::ui::Image::imageNamed("999")->isPlaceholder());
}
