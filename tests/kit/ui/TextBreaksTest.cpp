// Texts as members write them, at the widths of the screens' labels and bubbles: where their lines
// break and how wide they measure, as a person reading them expects, through the platform's
// measuring calls (a label's), the framesetter (a bubble's) and drawing.

#include "kit/media/ImageContext.h"
#include "kit/media/TextLayout.h"
#include "kit/media/TextMeasurer.h"
#include "kit/ui/AttributedString.h"
#include "kit/ui/TextFramesetter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace kit::ui;

namespace {

const Font kBreaksFont = Font::systemFont(15);

struct BreakCase {
    const char* what;
    const char* text;
    double width;
    std::vector<std::string> lines;
};

// Where a person expects each text to break at 15 points.
const BreakCase kBreakCases[] = {
    { "Chinese with English words", "喜欢hiking和photography。", 100, { "喜欢hiking和", "photography。" } },
    { "a full stop never starts a line", "这是测试。我们明天见！", 60, { "这是测", "试。我们", "明天见！" } },
    { "Chinese brackets stay with their words", "今天天气不错（我们一起去公园吧），好吗？", 120,
        { "今天天气不错（我", "们一起去公园", "吧），好吗？" } },
    { "a no-break space holds", "Distance: 100\u00A0km away", 110, { "Distance:", "100\u00A0km away" } },
    { "emoji break between each other", "😀😁😂🤣😃😄😅😆", 60, { "😀😁😂", "🤣😃😄", "😅😆" } },
    { "a family and flags stay whole", "Family 👨‍👩‍👧‍👦 and flags 🇨🇳🇺🇸", 90,
        { "Family 👨‍👩‍👧‍👦", "and flags 🇨🇳", "🇺🇸" } },
    { "hyphenated words break after a hyphen", "A well-educated, easy-going partner", 120,
        { "A well-educated,", "easy-going", "partner" } },
    { "an address", "Room 1203, 88 Zhongshan Road/Xuhui District", 200,
        { "Room 1203, 88 Zhongshan", "Road/Xuhui District" } },
    { "an address breaks after a slash", "http://www.example.com/path/to/page.html", 150,
        { "http://", "www.example.com/", "path/to/page.html" } },
    { "a word longer than the line", "Supercalifragilisticexpialidocious", 120,
        { "Supercalifragilisti", "cexpialidocious" } },
    { "combining marks stay on their letters", "Zoe\u0308 Jose\u0301 cafe\u0301", 40,
        { "Zoe\u0308", "Jose\u0301", "cafe\u0301" } },
    { "Arabic and Hebrew names", "محمد عبد الله and דוד כהן", 90, { "محمد عبد الله", "and דוד כהן" } },
};

std::vector<std::string> labelLines(const BreakCase& c)
{
    std::vector<std::string> lines;
    for (const auto& line : TextMeasurer::linesOfText(c.text, kBreaksFont, { c.width, 0 }, LineBreakMode::WordWrap)) {
        EXPECT_LE(line.width, c.width) << line.text;
        lines.push_back(line.text);
    }
    return lines;
}

std::vector<std::string> bubbleLines(const BreakCase& c)
{
    TextFramesetter framesetter(AttributedString(c.text, TextStyle { kBreaksFont, Color::black(), 0, std::nullopt }));
    auto size = framesetter.suggestFrameSize({ c.width, 0 });
    auto frame = framesetter.createFrame({ 0, 0, size.width, size.height + 1 });
    std::vector<std::string> lines;
    for (const auto& line : frame.lines()) {
        std::string text;
        for (const auto& run : line.runs)
            text += frame.text(run);
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        lines.push_back(text);
    }
    return lines;
}

// Which of the line slots of the picture hold ink (a slot is a line's height; the last one is below
// the text); and whether any ink lies right of the width.
struct Ink {
    std::vector<bool> slots;
    bool pastRight = false;
};

Ink inkOf(const BreakCase& c)
{
    double lineHeight = TextMeasurer::lineHeight(kBreaksFont);
    auto slots = c.lines.size() + 1;
    ImageContext context({ c.width + 20, std::ceil(slots * lineHeight) }, false, 1);
    context.setFillColor(Color::black());
    context.drawText(c.text, Rect { 0, 0, c.width, slots * lineHeight }, kBreaksFont, LineBreakMode::WordWrap,
        TextAlignment::Left);
    auto image = context.takeImage();
    Ink ink { std::vector<bool>(slots, false), false };
    for (int y = 0; y < image->pixelHeight(); ++y) {
        for (int x = 0; x < image->pixelWidth(); ++x) {
            if (image->pixelAt(x, y)[3] < 96)
                continue;
            ink.slots[std::min(slots - 1, static_cast<std::size_t>((y + 0.5) / lineHeight))] = true;
            ink.pastRight = ink.pastRight || x > c.width + 1;
        }
    }
    return ink;
}

} // namespace

TEST(TextBreaks, labelsAndBubblesBreakWhereAPersonExpects)
{
    for (const auto& c : kBreakCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(labelLines(c), c.lines);
        EXPECT_EQ(bubbleLines(c), c.lines);
        EXPECT_EQ(kit::media::TextLayout(c.text, kBreaksFont, c.width, kit::media::WrapMode::Word).missingCharacters(),
            "");
        auto ink = inkOf(c);
        std::vector<bool> inked(c.lines.size(), true);
        inked.push_back(false);
        EXPECT_EQ(ink.slots, inked);
        EXPECT_FALSE(ink.pastRight);
    }
}

// Shaped as it is read: a joined emoji sequence or a flag measures one emoji, a letter and its
// combining mark one letter, kerned pairs less than their letters apart.
TEST(TextBreaks, sequencesMeasureAsTheCharactersTheyShow)
{
    auto width = [](const char* text) { return TextMeasurer::widthOfText(text, kBreaksFont); };
    double emoji = width("😀");
    EXPECT_GT(emoji, 15);
    EXPECT_NEAR(width("👨‍👩‍👧‍👦"), emoji, 0.01);
    EXPECT_NEAR(width("👍🏽"), emoji, 0.01);
    EXPECT_NEAR(width("🇨🇳"), emoji, 0.01);
    EXPECT_NEAR(width("e\u0301"), width("\u00E9"), 0.01);
    EXPECT_LT(width("AV"), width("A") + width("V") - 0.5);
    EXPECT_GT(width("محمد"), 20);
    EXPECT_NEAR(width("Distance:\u00A0100"), width("Distance: 100"), 0.01);
    EXPECT_EQ(TextMeasurer::sizeOfText("喜欢hiking", kBreaksFont), (Size { std::ceil(width("喜欢hiking")), 17 }));
}
