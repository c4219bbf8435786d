/*
 * Checks that the UTF-8 decoder turns each byte it cannot use into its own U+FFFD and carries on
 * with the next byte.
 */
#include "kit/foundation/Text.h"

#include <gtest/gtest.h>

TEST(Utf8, malformedBytesDecodeOneByOneAsReplacement)
{
    struct Case {
        std::string text;
        std::u32string expected;
    };
    const Case cases[] = {
        { "a\xc3\xa9", U"aé" },
        { "\xe4\xb8\xad", U"中" },
        { "\xf0\x9f\x98\x80", U"\U0001F600" },
        { "\xef\xbf\xbd!", U"\uFFFD!" },              // A real replacement character is one code point.
        { "\xc3", U"\uFFFD" },                        // Cut short.
        { "\xc0\xaf", U"\uFFFD\uFFFD" },              // Overlong.
        { "\xed\xa0\x80", U"\uFFFD\uFFFD\uFFFD" },    // Surrogate.
        { "\xe4\x41", U"\uFFFDA" },                   // Bad continuation: resynchronise.
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        std::u32string decoded;
        size_t covered = 0;
        for (const auto& cp : kit::text::decodeUtf8(c.text)) {
            // Each code point must start where the last one ended, so no byte is skipped or read
            // twice. For E4 41, the first byte gives U+FFFD with length 1 and the second is read
            // afresh as "A".
            EXPECT_EQ(cp.offset, covered);
            covered += cp.length;
            decoded += cp.value;
        }
        EXPECT_EQ(decoded, c.expected);
        EXPECT_EQ(covered, c.text.size());
    }
}
