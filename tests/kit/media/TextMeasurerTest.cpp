/*
 * Checks text measuring against fixed figures, from the width of a single line to wrapping,
 * truncation and shrinking to fit. Most tests walk a table of cases, call a static TextMeasurer
 * function with a font and a limit, and compare the outcome exactly. Several also measure the
 * result again, so that the returned text or font size is shown to respect the limit it was given.
 * The expected numbers belong to the fonts in use and have to be renewed if those change.
 */
#include "kit/media/TextMeasurer.h"

#include <gtest/gtest.h>

#include <thread>

using kit::ui::Font;
using kit::ui::LineBreakMode;
using kit::ui::Size;
using kit::ui::TextLine;
using kit::ui::TextMeasurer;

namespace kit::ui {

// GoogleTest finds this by argument-dependent lookup, so it must live in the namespace of Size.
// Without it, a failed comparison would not print as width x height.
void PrintTo(const Size& size, std::ostream* out) { *out << size.width << " x " << size.height; }

} // namespace kit::ui

namespace {

// The wrapping, truncation and fitting tables all assume this size; changing it invalidates their
// numbers.
const Font SYSTEM_17 = Font::systemFont(17);

} // namespace

// Pinned figures: a change of font files, hinting or rounding shows up here first.
TEST(TextMeasurer, oneLineSizesArePinnedAndRoundedUp)
{
    struct Case {
        const char* text;
        Font font;
        Size expected;
    };
    const Case cases[] = {
        { "Hello", SYSTEM_17, { 39, 19 } }, { "Hello", Font::boldSystemFont(17), { 42, 19 } },
        { "Hello", Font::italicSystemFont(17), { 39, 19 } }, // The italic face keeps the widths.
        { "The quick", SYSTEM_17, { 74, 19 } }, { "Hello", Font::systemFont(12), { 28, 14 } },
        { "", SYSTEM_17, { 0, 0 } }, { "a\nb", SYSTEM_17, { 19, 19 } }, // One line: the break takes no width.
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TextMeasurer::sizeOfText(c.text, c.font), c.expected);
    }
    // The unrounded height, which the sizes above report as 19.
    EXPECT_NEAR(TextMeasurer::lineHeight(SYSTEM_17), 18.992, 0.001);
}

TEST(TextMeasurer, chineseCharactersAreOneEmWide)
{
    // One em equals the font size, so two characters at 17 pt take 34 and four at 12 pt take 48,
    // bold or not.
    EXPECT_DOUBLE_EQ(TextMeasurer::widthOfText("中文", SYSTEM_17), 34);
    EXPECT_DOUBLE_EQ(TextMeasurer::widthOfText("你好世界", Font::boldSystemFont(12)), 48);
    EXPECT_DOUBLE_EQ(TextMeasurer::widthOfText("Hi中", SYSTEM_17), TextMeasurer::widthOfText("Hi", SYSTEM_17) + 17);
    // Two characters take 34 and a third would need 51, over the limit of 50. Six characters
    // therefore make three lines, and 3 * 18.992 rounds up to 57.
    EXPECT_EQ(TextMeasurer::sizeOfText("中文中文中文", SYSTEM_17, { 50, 0 }, LineBreakMode::WordWrap),
        (Size { 34, 57 }));
}

TEST(TextMeasurer, measuringFromManyThreadsGivesTheSameFigures)
{
    // The last text starts with a byte that is not valid UTF-8. No particular width is expected of
    // it, only the same one every time.
    const char* texts[] = { "Zelmora", "The quick brown fox", "中文 mixed ÄÖÜ", "\xff broken" };
    std::vector<double> expected;
    for (auto text : texts)
        expected.push_back(TextMeasurer::widthOfText(text, Font::boldSystemFont(13)));
    std::vector<std::thread> threads;
    // One counter per thread, sized before the threads start, so they write to separate elements
    // and need no lock. The totals are read only after the joins.
    std::vector<int> mismatches(4, 0);
    for (int t = 0; t < 4; ++t) {
        // The loop variable t is captured by value because it changes while the threads run; the
        // rest is shared by reference and outlives them thanks to the joins below.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 50; ++round) {
                for (size_t i = 0; i < std::size(texts); ++i)
                    mismatches[t] += TextMeasurer::widthOfText(texts[i], Font::boldSystemFont(13)) != expected[i];
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

TEST(TextMeasurer, wrappingLaysOutLinesWithinTheWidth)
{
    struct Case {
        const char* text;
        // A height of 0 means no limit on the number of lines. Otherwise whole lines of about 19
        // must fit, so 40 allows two and 20 allows one, but a height of 5 still yields one line.
        Size constraint;
        LineBreakMode mode;
        std::vector<std::string> lines;
        Size size;
    };
    // A blank line between two breaks counts as a line, so the text with three breaks is 4 * 19 =
    // 76 high, while an empty text has no lines and no size.
    const Case cases[] = {
        { "The quick brown fox", { 100, 0 }, LineBreakMode::WordWrap, { "The quick", "brown fox" }, { 74, 38 } },
        { "The quick brown fox", { 100, 0 }, LineBreakMode::CharacterWrap, { "The quick br", "own fox" }, { 94, 38 } },
        // A word longer than the line breaks between characters.
        { "Supercalifragilistic", { 60, 0 }, LineBreakMode::WordWrap, { "Superc", "alifragili", "stic" }, { 58, 57 } },
        { "a\nb\n\nc", { 100, 0 }, LineBreakMode::WordWrap, { "a", "b", "", "c" }, { 10, 76 } },
        // Spaces at a line's end hang instead of wrapping.
        { "The quick      ", { 74, 0 }, LineBreakMode::WordWrap, { "The quick" }, { 74, 19 } },
        // Height for two lines: the rest of the paragraph is truncated into the second.
        { "The quick brown fox jumps", { 100, 40 }, LineBreakMode::TruncatingTail, { "The quick", "brown fox j…" },
            { 100, 38 } },
        { "The quick brown fox", { 100, 20 }, LineBreakMode::Clip, { "The quick" }, { 74, 19 } },
        { "The quick brown fox", { 100, 5 }, LineBreakMode::TruncatingTail, { "The quick…" }, { 91, 19 } },
        // The last visible line ends a paragraph but more follows: it still gets the ellipsis.
        { "one\ntwo\nthree", { 200, 40 }, LineBreakMode::TruncatingTail, { "one", "two…" }, { 44, 38 } },
        { "", { 100, 0 }, LineBreakMode::WordWrap, {}, { 0, 0 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> lines;
        for (const auto& line : TextMeasurer::linesOfText(c.text, SYSTEM_17, c.constraint, c.mode)) {
            EXPECT_LE(line.width, c.constraint.width);
            lines.push_back(line.text);
        }
        EXPECT_EQ(lines, c.lines);
        // Measured by a separate call with the same arguments, so the size has to agree with the
        // lines: the widest one rounded up, and the height of all of them.
        EXPECT_EQ(TextMeasurer::sizeOfText(c.text, SYSTEM_17, c.constraint, c.mode), c.size);
    }
}

TEST(TextMeasurer, truncationOnOneLineByMode)
{
    struct Case {
        const char* text;
        double width;
        LineBreakMode mode;
        const char* expected;
    };
    // The full text is wider than 70, since "The quick" alone takes 74. Word wrap falls back to
    // the last whole word, while character wrap and clip keep what fits. The truncating modes also
    // need room for the ellipsis, so the tail case keeps two characters fewer than clip. In the
    // Chinese rows a character takes 17: at 60 two of them fit beside the ellipsis, at 80 three.
    const Case cases[] = {
        { "The quick brown fox", 70, LineBreakMode::WordWrap, "The" },
        { "The quick brown fox", 70, LineBreakMode::CharacterWrap, "The quic" },
        { "The quick brown fox", 70, LineBreakMode::Clip, "The quic" },
        { "The quick brown fox", 70, LineBreakMode::TruncatingHead, "…wn fox" },
        { "The quick brown fox", 70, LineBreakMode::TruncatingTail, "The qu…" },
        { "The quick brown fox", 70, LineBreakMode::TruncatingMiddle, "The…fox" },
        { "The quick", 100, LineBreakMode::TruncatingTail, "The quick" }, // Fits: unchanged.
        { "The quick", 10, LineBreakMode::TruncatingTail, "" },           // Not even "…" fits.
        { "中文中文中文", 60, LineBreakMode::TruncatingTail, "中文…" },
        { "中文中文中文", 60, LineBreakMode::TruncatingMiddle, "中…文" },
        { "中文中文中文", 80, LineBreakMode::TruncatingMiddle, "中文…文" }, // The odd one goes in front.
    };
    for (const auto& c : cases) {
        // Texts repeat across the table, so width and mode are needed to tell which case failed.
        SCOPED_TRACE(std::string(c.text) + " @" + std::to_string(c.width) + " mode " + std::to_string(int(c.mode)));
        auto result = TextMeasurer::truncatedText(c.text, SYSTEM_17, c.width, c.mode);
        EXPECT_EQ(result, c.expected);
        // The ellipsis counts towards the width too.
        EXPECT_LE(TextMeasurer::widthOfText(result, SYSTEM_17), c.width);
    }
}

TEST(TextMeasurer, shrinkToFitStepsDownToTheMinimum)
{
    struct Case {
        double width;
        double minimum;
        double expected;
    };
    // In the 120 row the size goes down from 17 in steps of one point, and 13 is the first that
    // fits.
    const Case cases[] = {
        { 200, 8, 17 }, // Fits at full size.
        { 120, 8, 13 }, // The largest whole step below 17 pt that fits.
        { 40, 8, 8 },   // Nothing fits: the minimum, truncated when drawn.
        { 40, 20, 17 }, // A minimum above the size never grows the font.
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        auto size = TextMeasurer::fittingFontSize("The quick brown fox", SYSTEM_17, c.width, c.minimum);
        EXPECT_EQ(size, c.expected);
        // At the minimum the text may still be too wide, as in the row with width 40 and minimum
        // 8, so the width is checked only for sizes above it. The last row is skipped as well,
        // since 17 is below its minimum of 20.
        if (size > c.minimum) {
            EXPECT_LE(TextMeasurer::widthOfText("The quick brown fox", Font::systemFont(size)), c.width);
        }
    }
}
