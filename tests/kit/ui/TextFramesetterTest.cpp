/*
 * Lays out styled text at given widths and checks where lines break, how large lines and runs come
 * out, and what drawing a frame records and paints. Most tests ask a framesetter for a suggested
 * size, then create a frame of that size with a point of height to spare, since a frame drops
 * lines that do not fit. Expected sizes come from TextMeasurer and FontMap and so follow the font,
 * while the inline picture's 16.5, 3.5 and 20 are set here. A frame's y counts up from its bottom
 * edge, and its ranges count UTF-16 units.
 */
#include "kit/ui/TextFramesetter.h"

#include "kit/media/FontMap.h"
#include "kit/media/ImageContext.h"
#include "kit/media/TextMeasurer.h"
#include "kit/ui/DrawingContext.h"

#include <gtest/gtest.h>

#include <optional>

using namespace kit::ui;

namespace {

const Font FONT = Font::systemFont(15);
const TextStyle PLAIN { FONT, Color::black(), 0, std::nullopt };

double ascentOf(const Font& font)
{
    return kit::media::FontMap::shared().metrics(font).ascent;
}
double descentOf(const Font& font)
{
    return kit::media::FontMap::shared().metrics(font).descent;
}
double widthOf(const char* text) { return TextMeasurer::widthOfText(text, FONT); }

// Joins the runs of each line, so that line breaks can be compared however styles split a line.
// Nothing is trimmed from a line's end.
std::vector<std::string> lineTexts(const TextFrame& frame)
{
    std::vector<std::string> texts;
    for (const auto& line : frame.lines()) {
        std::string text;
        for (const auto& run : line.runs)
            text += frame.text(run);
        texts.push_back(text);
    }
    return texts;
}

// Height 0 sets no limit, so all lines count towards the size. The frame is then only as wide as
// the widest line, and the text must break the same way in it. The extra point keeps rounding from
// pushing the last line out.
TextFrame layOut(const AttributedString& text, double width)
{
    TextFramesetter setter(text);
    auto size = setter.suggestFrameSize({ width, 0 });
    return setter.createFrame({ 0, 0, size.width, size.height + 1 });
}

// The inline-picture sequence of the chat: a zero-width space, a 20-point letter, the space again.
AttributedString withPicture(const char* before, const char* after)
{
    TextStyle edge = PLAIN;
    // Ascent, descent and width, in that order, replace the font's for this character. It still
    // takes up one location: after "ab" the spaces are at 2 and 4 and the letter at 3.
    edge.runDelegate = RunDelegate { 16.5, 3.5, 0 };
    TextStyle picture = PLAIN;
    picture.foregroundColor = Color::clear();
    picture.runDelegate = RunDelegate { 16.5, 3.5, 20 };
    AttributedString text(before, PLAIN);
    text.append(" ", edge);
    text.append("l", picture);
    text.append(" ", edge);
    text.append(after, PLAIN);
    return text;
}

// Finds the run that starts exactly at the location; a location inside a run gives null and leaves
// onLine untouched. Both pointers lead into the frame's own lines, so the frame must outlive them.
const TextFrame::Run* pictureRun(const TextFrame& frame, size_t location, const TextFrame::Line** onLine = nullptr)
{
    for (const auto& line : frame.lines()) {
        for (const auto& run : line.runs) {
            if (run.range.location == location) {
                if (onLine)
                    *onLine = &line;
                return &run;
            }
        }
    }
    return nullptr;
}

} // namespace

TEST(TextFramesetter, plainLatinTextWrapsAsTheMeasurerWrapsIt)
{
    const char* texts[] = { "The quick brown fox jumps over the lazy dog", "Hello   world",
        "Supercalifragilisticexpialidocious!", "two\nlines", "ends with a break\n", "",
        "spaces      hang      past      the      edge      here", "tabs\tand spaces \t \nthen more",
        "  leading spaces then Supercalifragilisticexpialidocious" };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        TextFramesetter setter(AttributedString(text, PLAIN));
        auto size = setter.suggestFrameSize({ 120, 0 });
        auto expected = TextMeasurer::linesOfText(text, FONT, { 120, 0 }, LineBreakMode::WordWrap);
        auto frame = setter.createFrame({ 0, 0, size.width, size.height + 1 });
        ASSERT_EQ(frame.lines().size(), expected.size());
        double widest = 0;
        for (size_t i = 0; i < expected.size(); ++i) {
            // A line's width includes the spaces that hang at its end and the measurer's does not,
            // so they are taken off first.
            EXPECT_DOUBLE_EQ(frame.lines()[i].width - frame.lines()[i].trailingWhitespaceWidth, expected[i].width);
            widest = std::max(widest, expected[i].width);
        }
        EXPECT_DOUBLE_EQ(size.width, widest);
        EXPECT_NEAR(size.height, expected.size() * TextMeasurer::lineHeight(FONT), 1e-9);
    }
}

TEST(TextFramesetter, chineseBreaksBetweenCharactersButKeepsPunctuationWithItsNeighbour)
{
    struct Case {
        const char* text;
        double width;
        std::vector<std::string> lines;
    };
    // Characters 15 points wide fit twice in 31 and three times in 46. In the fourth case "你好"
    // would fit, but "，" would start the next line, so "好" moves down with it. In the fifth, three
    // characters would leave "」" alone and two would end on "「", so the line breaks after "你".
    const Case cases[] = {
        { "你好世界", 31, { "你好", "世界" } },
        { "Hi你好世界", 50, { "Hi你好", "世界" } },     // No space needed before a character.
        { "Hello 你好", 60, { "Hello 你", "好" } },     // The word stays whole, the characters split.
        { "你好，世界", 31, { "你", "好，", "世界" } }, // "，" never starts a line.
        { "你「好」", 46, { "你", "「好」" } },         // "「" never ends one.
        { "abcdefgh", 30, { "abc", "defg", "h" } },     // A word wider than the line is cut.
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(lineTexts(layOut(AttributedString(c.text, PLAIN), c.width)), c.lines);
    }
}

TEST(TextFramesetter, aRunDelegateGivesItsCharacterItsMetricsAndARunOfItsOwn)
{
    auto text = withPicture("ab", "cd");
    auto frame = layOut(text, 200);
    ASSERT_EQ(frame.lines().size(), 1u);
    const auto& line = frame.lines()[0];
    EXPECT_DOUBLE_EQ(line.ascent, 16.5);
    // A line takes the largest descent among its runs, so the font's wins if it is deeper than
    // 3.5.
    EXPECT_DOUBLE_EQ(line.descent, std::max(3.5, descentOf(FONT)));
    const TextFrame::Run* picture = pictureRun(frame, 3);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->range, (Range { 3, 1 }));
    EXPECT_EQ(frame.text(*picture), "l");
    EXPECT_EQ(frame.style(*picture).runDelegate, (RunDelegate { 16.5, 3.5, 20 }));
    EXPECT_DOUBLE_EQ(picture->offset, widthOf("ab"));
    EXPECT_DOUBLE_EQ(picture->width, 20);
    EXPECT_DOUBLE_EQ(picture->ascent, 16.5);
    EXPECT_DOUBLE_EQ(picture->descent, 3.5);
    EXPECT_DOUBLE_EQ(line.width, widthOf("abcd") + 20);
    ASSERT_EQ(line.runs.size(), 5u); // "ab", space, picture, space, "cd".
    EXPECT_DOUBLE_EQ(line.origin.y, frame.rect().height() - 16.5);
}

TEST(TextFramesetter, aPictureThatDoesNotFitStartsTheNextLine)
{
    auto word = widthOf("abcdef");
    // After the word 10 points are left: the zero-width space at location 6 still fits, the
    // 20-point letter at 7 does not.
    auto frame = layOut(withPicture("abcdef", ""), word + 10);
    ASSERT_EQ(frame.lines().size(), 2u);
    const TextFrame::Line* line = nullptr;
    auto* picture = pictureRun(frame, 7, &line);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(line, &frame.lines()[1]);
    EXPECT_DOUBLE_EQ(picture->offset, 0);
    // The first line is as high as the text alone; the second holds the picture.
    EXPECT_DOUBLE_EQ(frame.lines()[0].ascent, 16.5); // The zero-width space that ends it is the picture's.
    EXPECT_DOUBLE_EQ(line->origin.y, frame.rect().height() - (16.5 + frame.lines()[0].descent) - 16.5);
}

TEST(TextFramesetter, framesKeepOnlyTheLinesThatFitAndCountInUtf16)
{
    AttributedString text("a😀b\nsecond\nthird", PLAIN);
    text.append(" tail", { FONT, Color::redColor(), 0, std::nullopt });
    TextFramesetter setter(text);
    auto lineHeight = ascentOf(FONT) + descentOf(FONT);
    auto frame = setter.createFrame({ 0, 0, 300, 2 * lineHeight + 1 });
    ASSERT_EQ(frame.lines().size(), 2u);
    EXPECT_EQ(frame.lines()[0].range, (Range { 0, 5 })); // The emoji counts two, the break one.
    EXPECT_EQ(frame.lines()[1].range, (Range { 5, 7 }));
    EXPECT_EQ(frame.visibleStringRange(), (Range { 0, 12 }));
    // Half a line does not count: the size shrinks to the two lines that fit whole.
    EXPECT_NEAR(setter.suggestFrameSize({ 300, 2.5 * lineHeight }).height, 2 * lineHeight, 1e-9);
    auto all = setter.createFrame({ 0, 0, 300, 10 * lineHeight });
    ASSERT_EQ(all.lines().size(), 3u);
    EXPECT_EQ(all.lines()[2].runs.size(), 2u); // A change of colour starts a run.
    EXPECT_EQ(all.text(all.lines()[2].runs[1]), " tail");
}

TEST(TextFramesetter, aFrameKeepsItsTextAndStylesAfterItsFramesetterIsGone)
{
    std::optional<TextFrame> kept;
    {
        AttributedString text("a text long enough to live on the heap, ", PLAIN);
        text.append("then red", { FONT, Color::redColor(), 0, std::nullopt });
        TextFramesetter setter(std::move(text));
        kept = setter.createFrame({ 0, 0, 1000, 100 });
    }
    // The framesetter is gone by now and the reset drops the first frame too, so the copy cannot
    // lean on either.
    auto copy = *kept;
    kept.reset();
    ASSERT_EQ(copy.lines().size(), 1u);
    const auto& runs = copy.lines()[0].runs;
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(copy.text(runs[0]), "a text long enough to live on the heap, ");
    EXPECT_EQ(copy.text(runs[1]), "then red");
    EXPECT_EQ(copy.style(runs[1]).foregroundColor, Color::redColor());
    EXPECT_EQ(runs[1].bytes, (Range { 40, 8 }));
}

TEST(TextFramesetter, drawingPutsEachVisibleRunOnItsBaselineInAFlippedContext)
{
    auto text = withPicture("ab", "");
    text.append("cd", { FONT, Color::blueColor(), 0, std::nullopt });
    auto frame = layOut(text, 200);
    double height = frame.rect().height();
    DrawingContext context({ 0, 0, 200, height });
    context.translateCTM(0, height);
    // With the move above, this maps y to height - y, turning the frame's upward y into the
    // context's downward one. The move must come first; after the flip it would go the other way.
    context.scaleCTM(1, -1);
    frame.draw(context);
    std::vector<draw::DrawText> texts;
    // std::get throws on a command of another kind, so this also checks that nothing but text is
    // drawn.
    for (const auto& command : context.drawingCommands())
        texts.push_back(std::get<draw::DrawText>(command));
    ASSERT_EQ(texts.size(), 2u); // The picture's characters draw nothing.
    const auto& baseline = frame.lines()[0].origin.y;
    EXPECT_EQ(texts[0].text, "ab");
    EXPECT_EQ(texts[0].color, Color::black());
    EXPECT_DOUBLE_EQ(texts[0].rect.y(), baseline - ascentOf(FONT));
    EXPECT_EQ(texts[1].text, "cd");
    EXPECT_EQ(texts[1].color, Color::blueColor());
    EXPECT_DOUBLE_EQ(texts[1].rect.x(), widthOf("ab") + 20);

    // Replayed, the glyphs stand upright above the baseline, 16.5 points from the top.
    ImageContext pixels({ 200, height }, false, 1);
    context.replay(pixels);
    auto image = pixels.image();
    int top = -1, bottom = -1;
    for (int y = 0; y < image->pixelHeight(); ++y) {
        // The first 20 columns can hold ink of "ab" alone, as "cd" starts 20 points after it.
        for (int x = 0; x < 20; ++x) {
            if (image->pixelAt(x, y)[3] > 128) {
                top = top < 0 ? y : top;
                bottom = y;
            }
        }
    }
    EXPECT_GE(top, 4);
    // The baseline at 16.5 lies inside row 16, and neither letter goes below it. Upside-down
    // glyphs would hang under it and move this row down.
    EXPECT_EQ(bottom, 16);
}
