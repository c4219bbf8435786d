/*
 * Checks the getters that read one key from a parsed reply and hand back the caller's default when
 * the value is missing or of a kind they don't convert. Three of the tests walk a table of rows,
 * with SCOPED_TRACE marking the row that failed. Short rows are JSON passed through parse, while
 * the long texts go straight into a Value because their length follows ShownText::kMaxBytes.
 * Defaults differ from the converted values where the type allows it, so a fallback can be told
 * from a conversion.
 */
#include "Extends/NSDictionary+Additions.h"

#include "Extends/ShownText.h"
#include "kit/foundation/Value.h"

#include <gtest/gtest.h>

#include <string>

using namespace zelmora;

namespace {

kit::Value parse(const char* json)
{
    return kit::parseJson(json).value();
}

} // namespace

TEST(NSDictionaryAdditions, numbersReadLikeThePlatformAndOtherKindsGiveTheDefault)
{
    struct Case {
        const char* json;
        int intValue;
        int64_t longLongValue;
        float floatValue;
        bool boolValue;
    };
    // 8589934592 is 2 to the power 33, too large for int, so the int read stops at 2147483647
    // while the 64-bit read keeps the number. Only the "abc" row expects false: elsewhere a
    // converted true and the default true look alike, so that row alone proves the text was
    // converted.
    const Case cases[] = {
        { R"({"v":"-1025"})", -1025, -1025, -1025.0f, true },
        { R"({"v":3.7})", 3, 3, 3.7f, true },
        { R"({"v":"abc"})", 0, 0, 0.0f, false },
        { R"({"v":"  42abc"})", 42, 42, 42.0f, true },
        { R"({"v":"8589934592"})", 2147483647, 8589934592LL, 8589934592.0f, true },
        { R"({"v":true})", 1, 1, 1.0f, true },
        { R"({"v":null})", 77, 77, 7.5f, true }, // Defaults: null offers no conversion.
        { R"({"v":[1]})", 77, 77, 7.5f, true },
        { R"({"v":{"a":1}})", 77, 77, 7.5f, true },
        { R"({})", 77, 77, 7.5f, true },
        { R"([1,2])", 77, 77, 7.5f, true }, // Not a dictionary at all.
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        auto dictionary = parse(c.json);
        EXPECT_EQ(getIntValueForKey(dictionary, "v", 77), c.intValue);
        EXPECT_EQ(getLongLongValueValueForKey(dictionary, "v", 77), c.longLongValue);
        EXPECT_FLOAT_EQ(getFloatValueValueForKey(dictionary, "v", 7.5f), c.floatValue);
        EXPECT_EQ(getBoolValueForKey(dictionary, "v", true), c.boolValue);
    }
}

TEST(NSDictionaryAdditions, textsKeepTextsAndDescribeNumbers)
{
    struct Case {
        const char* json;
        const char* expected;
    };
    const Case cases[] = {
        { R"({"v":12})", "12" },
        { R"({"v":""})", "" }, // The empty text is a text, not a missing value.
        { R"({"v":"x y"})", "x y" },
        { R"({"v":2.5})", "2.5" },
        { R"({"v":null})", "default" },
        { R"({"v":["a"]})", "default" },
        { R"({})", "default" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(getStringValueForKey(parse(c.json), "v", "default"), c.expected);
    }
}

// A reply may put megabytes into any text. A text comes cut to the cap after its last whole
// character, whatever its width in bytes; ids, addresses and the like are read whole.
TEST(NSDictionaryAdditions, longTextsComeCutBetweenCharactersUnlessReadWhole)
{
    constexpr std::size_t kCap = ShownText::kMaxBytes;
    struct Case {
        std::string text;
        std::string shown;
    };
    // Each row places a character against the cap. The two-byte é after kCap - 1 letters would end
    // at kCap + 1, so it is dropped whole and the result is one byte short of the cap. The
    // four-byte emoji after kCap - 4 letters ends exactly at the cap and stays; only the "b" goes.
    const Case cases[] = {
        { std::string(kCap, 'a'), std::string(kCap, 'a') },
        { std::string(kCap + 1, 'a'), std::string(kCap, 'a') },
        { std::string(kCap - 1, 'a') + "\u00e9", std::string(kCap - 1, 'a') },
        { std::string(kCap - 2, 'a') + "\u20ac" + "b", std::string(kCap - 2, 'a') },
        { std::string(kCap - 1, 'a') + "\U0001F600", std::string(kCap - 1, 'a') },
        { std::string(kCap - 4, 'a') + "\U0001F600" + "b", std::string(kCap - 4, 'a') + "\U0001F600" },
    };
    for (const auto& c : cases) {
        // The size is traced rather than the text, which can be long. Three rows share the size
        // kCap + 1, so tell them apart by the printed values.
        SCOPED_TRACE(c.text.size());
        kit::Value dictionary = { { "v", c.text } };
        EXPECT_EQ(getStringValueForKey(dictionary, "v", ""), c.shown);
        EXPECT_EQ(getWholeStringValueForKey(dictionary, "v", ""), c.text);
    }
}

TEST(NSDictionaryAdditions, containersOnlyAnswerTheirOwnKind)
{
    auto reply = parse(R"({"d":{"a":1},"l":[1,2],"t":"text"})");
    // A dictionary serves as fallback for the array getter too, which shows that the fallback
    // comes back as given, without a check of its kind.
    auto fallback = parse(R"({"fallback":true})");

    EXPECT_EQ(getDictionaryValueForKey(reply, "d"), parse(R"({"a":1})"));
    EXPECT_FALSE(getDictionaryValueForKey(reply, "l").has_value());
    EXPECT_FALSE(getDictionaryValueForKey(reply, "missing").has_value());
    EXPECT_EQ(getDictionaryValueForKey(reply, "t", fallback), fallback);
    EXPECT_EQ(getArrayValueForKey(reply, "l", fallback), parse("[1,2]"));
    EXPECT_EQ(getArrayValueForKey(reply, "d", fallback), fallback);
}
