/*
 * Checks text functions that take and return UTF-8 strings but count positions and lengths in
 * UTF-16 units. Table-driven cases run each input through one function, under a trace that names
 * the failing row. The tests lean on one another's functions: a length is checked against decoded
 * code points, a substring against the validity check, and escaping against the HTML reader that
 * undoes it. Malformed bytes, empty arguments and out-of-range positions have defined results
 * here, so changing one of those results changes the contract.
 */
#include "kit/foundation/Text.h"

#include <gtest/gtest.h>

#include <limits>

namespace text = kit::text;

namespace {
// "a", a grinning face (two UTF-16 units), "b", a Chinese character: units 0 | 1 2 | 3 | 4.
const std::string mixed = "a\U0001F600b\u4E2D";
} // namespace

TEST(Text, utf16LengthsOfMixedChineseAndEmojiText)
{
    struct Case {
        const char* text;
        size_t length;
    };
    // A code point up to U+FFFF counts one unit and a higher one counts two, whatever the reader
    // sees as one character. The row with the flag adds up as 2 for the first two characters, 2
    // for the heart, 2 for the next two and 2 + 2 for the flag's letters, which makes 10.
    const Case cases[] = {
        { "", 0 },
        { "hello", 5 },
        { "你好", 2 },
        { "\U0001F600", 2 },
        { "你好\U0001F600a", 5 },
        { "我爱\U0001F496北京\U0001F1E8\U0001F1F3", 10 },              // Heart, then a two-letter flag.
        { "\U0001F468\u200D\U0001F469\u200D\U0001F467", 8 },            // A family joined by ZWJs.
        { "e\u0301", 2 },                                               // Combining accent.
        { "\xFF\xE4\xB8", 3 },                                          // Each bad byte counts one.
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(text::utf16Length(c.text), c.length);
    }
}

// Long ASCII stretches are counted several bytes at a time: a character that is not ASCII, or a
// malformed byte, counts the same wherever it stands among them, and so does each code point read
// where it starts.
TEST(Text, utf16LengthsAndCodePointsDoNotDependOnWhereTheyStandInLongAsciiText)
{
    // Sequences of two, three and four bytes, then a byte that cannot start a character, then a
    // three-byte sequence that lacks its last byte.
    const char* others[] = { "\u00E9", "\u4E2D", "\U0001F600", "\xFF", "\xE4\xB8" };
    for (const char* other : others) {
        // The ASCII around the character adds up to 17 bytes in each round, so the character moves
        // through offsets 0 to 17 and meets each alignment of an eight-byte block, with ASCII
        // before it, after it or both.
        for (size_t before = 0; before <= 17; ++before) {
            // This local hides the namespace alias for ordinary use, but a name before :: is
            // looked up among namespaces and types only, so the text:: calls below still compile.
            std::string text = std::string(before, 'a') + other + std::string(17 - before, 'b');
            SCOPED_TRACE(text);
            auto codePoints = text::decodeUtf8(text);
            size_t units = 0;
            for (const auto& codePoint : codePoints) {
                // The expected count comes from the decoder, not from a table. A malformed byte
                // decodes to U+FFFD and adds one, so the cut-short sequence gives 17 + 2 = 19
                // units, while the emoji gives 17 + 2 = 19 from a single code point.
                units += codePoint.value > 0xFFFF ? 2 : 1;
                auto at = text::decodeUtf8At(text, codePoint.offset);
                EXPECT_EQ(at.value, codePoint.value);
                EXPECT_EQ(at.length, codePoint.length);
            }
            EXPECT_EQ(text::utf16Length(text), units);
        }
    }
}

TEST(Text, substringsByUtf16UnitsNeverSplitASurrogatePair)
{
    struct Case {
        size_t location;
        size_t length;
        const char* expected;
    };
    // A range is clamped to the text, and half a pair at either edge is dropped. Location 2 with
    // length 2 covers the emoji's second unit and "b", so only "b" is left. In the last row
    // location + length would wrap round to 0, so the end cannot be found by a plain addition. A
    // location at or past the length, 5, gives an empty string.
    const Case cases[] = {
        { 0, 1, "a" },
        { 0, 2, "a" },                 // The range ends inside the pair: the emoji is left out.
        { 0, 3, "a\U0001F600" },
        { 1, 2, "\U0001F600" },
        { 2, 2, "b" },                 // The range starts inside the pair.
        { 4, 1, "\u4E2D" },
        { 3, 100, "b\u4E2D" },
        { 5, 1, "" },
        { 99, 1, "" },
        { 1, std::numeric_limits<size_t>::max(), "\U0001F600b\u4E2D" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.location << "+" << c.length);
        std::string part = text::substring(mixed, c.location, c.length);
        EXPECT_EQ(part, c.expected);
        // Half a surrogate pair has no valid UTF-8 form, so this would also catch a cut through
        // the middle of the emoji's four bytes.
        EXPECT_TRUE(text::isValidUtf8(part));
    }
    // Both calls cut at unit 3, one ending before it and one starting at it, so the two results
    // join up to the whole text.
    EXPECT_EQ(text::substringTo(mixed, 3), "a\U0001F600");
    EXPECT_EQ(text::substringFrom(mixed, 3), "b\u4E2D");
}

TEST(Text, unitsAndOccurrencesAreIndexedInUtf16Units)
{
    EXPECT_EQ(text::utf16UnitAt(mixed, 0), u'a');
    // U+1F600 less 0x10000 is 0xF600. Its upper ten bits, 0x3D, added to 0xD800 give the first
    // unit, and its lower ten bits, 0x200, added to 0xDC00 give the second.
    EXPECT_EQ(text::utf16UnitAt(mixed, 1), char16_t(0xD83D));
    EXPECT_EQ(text::utf16UnitAt(mixed, 2), char16_t(0xDE00));
    EXPECT_EQ(text::utf16UnitAt(mixed, 4), u'\u4E2D');
    EXPECT_EQ(text::utf16UnitAt(mixed, 5), std::nullopt);

    // The second "b" tells the first match from the last. Byte offsets would differ from the
    // expected units: the first "b" is at byte 5 but unit 3, because the emoji takes four bytes
    // and two units.
    const std::string haystack = mixed + "b";
    EXPECT_EQ(text::firstIndexOf(haystack, "b"), 3u);
    EXPECT_EQ(text::lastIndexOf(haystack, "b"), 5u);
    EXPECT_EQ(text::firstIndexOf(haystack, "\u4E2D"), 4u);
    EXPECT_EQ(text::firstIndexOf(haystack, "x"), std::nullopt);
    // An empty needle counts as not found, and contains() agrees, unlike std::string::find, which
    // would report position 0.
    EXPECT_EQ(text::firstIndexOf(haystack, ""), std::nullopt);
    EXPECT_TRUE(text::contains(haystack, "\U0001F600b"));
    EXPECT_FALSE(text::contains(haystack, ""));
    EXPECT_EQ(text::utf16IndexOfByteOffset(mixed, 3), 1u); // A byte inside the emoji.
}

TEST(Text, splitJoinTrimAndReplace)
{
    using Parts = std::vector<std::string>;
    // Splitting gives one part more than there are separators, so empty parts are kept at the ends
    // and in the middle, and an empty text gives one empty part. An empty separator leaves the
    // text whole.
    EXPECT_EQ(text::split("a,,b", ","), (Parts { "a", "", "b" }));
    EXPECT_EQ(text::split("", ","), (Parts { "" }));
    EXPECT_EQ(text::split(",a,", ","), (Parts { "", "a", "" }));
    EXPECT_EQ(text::split("1::2::3", "::"), (Parts { "1", "2", "3" }));
    EXPECT_EQ(text::split("abc", ""), (Parts { "abc" }));
    EXPECT_EQ(text::join({ "1", "2", "3" }, ", "), "1, 2, 3");
    EXPECT_EQ(text::join({}, ","), "");

    // Trimming covers spaces outside ASCII too, here U+3000 and U+00A0, so it has to work on code
    // points and not on single bytes. A malformed byte is not a space and stays.
    EXPECT_EQ(text::trim("  \n\t你好 \u3000"), "你好");
    EXPECT_EQ(text::trim("\u00A0a b\r\n"), "a b");
    EXPECT_EQ(text::trim(" \n "), "");
    EXPECT_EQ(text::trim("\xFF "), "\xFF");

    EXPECT_EQ(text::replaceAll("a.b.c", ".", "--"), "a--b--c");
    // Matches are taken from the left and do not overlap: the first two letters become "b" and the
    // last "a" has no partner.
    EXPECT_EQ(text::replaceAll("aaa", "aa", "b"), "ba");
    EXPECT_EQ(text::replaceAll("abc", "", "x"), "abc");
}

TEST(Text, caseAndValidity)
{
    EXPECT_EQ(text::compareIgnoringCase("abc", "ABC"), 0);
    EXPECT_LT(text::compareIgnoringCase("abc", "ABD"), 0);
    EXPECT_LT(text::compareIgnoringCase("ab", "abc"), 0);
    // Only the sign of the result counts. Comparing raw bytes would put "B" (0x42) before "a"
    // (0x61), so this row fails if case is not folded first.
    EXPECT_GT(text::compareIgnoringCase("B", "a"), 0);
    EXPECT_TRUE(text::equalsIgnoringCase("Content-Type", "content-type"));
    // Only A to Z and a to z change; the accented letter keeps its case.
    EXPECT_EQ(text::toLowerAscii("AbC中É"), "abc中É");
    EXPECT_EQ(text::toUpperAscii("abc中é"), "ABC中é");

    struct Case {
        const char* text;
        bool valid;
    };
    // The last row of this first line is U+10FFFF, the highest code point; F4 90 80 80 below would
    // be the one after it.
    const Case cases[] = {
        { "ascii", true }, { "中文\U0001F600", true }, { "\xF4\x8F\xBF\xBF", true },
        { "\xC0\x80", false },          // Overlong NUL.
        { "\xE0\x80\xAF", false },      // Overlong slash.
        { "\xED\xA0\x80", false },      // A surrogate.
        { "\xF4\x90\x80\x80", false },  // Above U+10FFFF.
        { "\xE4\xB8", false },          // Cut short.
        { "\x80", false }, { "\xFF", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(text::isValidUtf8(c.text), c.valid);
    }
}

TEST(Text, htmlToPlainTextDecodesEntitiesAndStripsTags)
{
    struct Case {
        const char* html;
        const char* plain;
    };
    // Tags vanish without leaving a space or line break. A reference that lacks its semicolon or
    // digits, or names zero, a surrogate or a value above U+10FFFF, stays as written. So does a
    // '<' that opens no complete tag.
    const Case cases[] = {
        { "a &amp; b", "a & b" },
        { "&lt;b&gt;bold&lt;/b&gt;", "<b>bold</b>" },   // Decoded text is not taken for tags.
        { "<p>Hi</p><br/>there <a href=\"x\">link</a>", "Hithere link" },
        { "line1&#10;line2", "line1\nline2" },
        { "&#x4E2D;&#25991;&#128512;", "中文\U0001F600" },
        { "&quot;q&quot; &apos;s&apos; x&nbsp;y &copy;", "\"q\" 's' x\u00A0y \u00A9" },
        { "a < b && c > d", "a < b && c > d" },
        { "&unknown; &amp &#0; &#xD800; &#99999999; &#x; &#12a;", "&unknown; &amp &#0; &#xD800; &#99999999; &#x; &#12a;" },
        { "<b unclosed", "<b unclosed" },
        { "<!-- note -->text", "text" },
        { "", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.html);
        EXPECT_EQ(text::htmlToPlainText(c.html), c.plain);
    }
}

TEST(Text, htmlToPlainTextOnLongHostileTexts)
{
    // Each '&' or '<' once searched to the end of the text: a megabyte of '&' took seconds. The
    // bench shows the time now grows with the length; here the results must stay right.
    auto repeat = [](std::string_view unit, std::size_t times) {
        std::string text;
        for (std::size_t i = 0; i < times; ++i)
            text += unit;
        return text;
    };
    const std::size_t n = 1 << 20;
    struct Case {
        std::string html;
        std::string plain;
    };
    // The divisors match the unit lengths, so each input is about a megabyte. In the "&#1" row
    // only the last reference meets a semicolon: it becomes U+0001 and the other n / 3 - 1 stay as
    // text.
    const Case cases[] = {
        { std::string(n, '&'), std::string(n, '&') },
        { repeat("&am", n / 3) + ";", repeat("&am", n / 3) + ";" },
        { repeat("&#1", n / 3) + ";", repeat("&#1", n / 3 - 1) + "\x01" },
        { std::string(n, '<'), std::string(n, '<') },
        { repeat("<a", n / 2), repeat("<a", n / 2) },
        { repeat("<a", n / 2) + ">tail", "tail" }, // The first tag runs to the only '>'.
        { repeat("<b>x", n / 4), std::string(n / 4, 'x') },
        { repeat("&lt;a", n / 5), repeat("<a", n / 5) },
    };
    for (const auto& c : cases) {
        // The trace shows only the first 12 characters, as a whole input would flood the log.
        SCOPED_TRACE(c.html.substr(0, 12));
        EXPECT_EQ(text::htmlToPlainText(c.html), c.plain);
    }
}

TEST(Text, escapedHtmlReadsBackAsTheOriginal)
{
    const std::string original = "<a href='x'>\"Tom & Jerry\"</a> 中文";
    EXPECT_EQ(text::escapeHtml(original),
        "&lt;a href=&#39;x&#39;&gt;&quot;Tom &amp; Jerry&quot;&lt;/a&gt; 中文");
    // The round trip holds because entities are decoded without reading the result for tags again;
    // otherwise the restored <a> would be stripped.
    EXPECT_EQ(text::htmlToPlainText(text::escapeHtml(original)), original);
}

TEST(Text, finiteNumberTakesOnlyAWholeFiniteNumber)
{
    // The whole string must be the number: spaces, trailing text and a leading plus are refused,
    // though a minus is accepted. "1e999" is well formed but too large for a double, so it gives
    // no value instead of infinity.
    const std::pair<const char*, std::optional<double>> cases[] = {
        { "1767225600.5", 1767225600.5 },
        { "-12", -12.0 },
        { "3e2", 300.0 },
        { "", std::nullopt },
        { " 1", std::nullopt },
        { "1 ", std::nullopt },
        { "1x", std::nullopt },
        { "inf", std::nullopt },
        { "nan", std::nullopt },
        { "1e999", std::nullopt },
        { "+1", std::nullopt },
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(kit::text::finiteNumber(text), expected) << text;
}
