/*
 * Pins down how the kit's helpers read numbers and truth from text, convert between Value types,
 * and parse and write JSON. The conversion tests are tables: each row goes through several helpers
 * at once, and SCOPED_TRACE names the row that failed. The parsing tests go from text to Value and
 * back, checking that types and key order survive, that broken text gives an empty result, and
 * that a nesting limit holds before a deep document can exhaust the stack.
 */
#include "kit/foundation/Value.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>

using kit::Value;

// Boolean reading has its own rule and is not the double compared with zero: ".5" reads as 0.5 yet
// is false, while "YES" reads as 0 yet is true.
TEST(Value, textConversionsReadLikeThePlatform)
{
    struct Case {
        const char* text;
        int intValue;
        long long longLongValue;
        double doubleValue;
        bool boolValue;
    };
    // The columns may stop at different places in the same text. In "1e3x" the integers end at the
    // "e" and give 1, while the double takes the exponent and gives 1000. "0x1A" gives 0
    // throughout, so a plain strtod, which accepts hexadecimal, would not match.
    const Case cases[] = {
        { "abc", 0, 0, 0.0, false },
        { "3.7", 3, 3, 3.7, true },
        { " -12x", -12, -12, -12.0, true },
        { "  42abc", 42, 42, 42.0, true },
        { "+7", 7, 7, 7.0, true },
        { "", 0, 0, 0.0, false },
        { "YES", 0, 0, 0.0, true },
        { "true", 0, 0, 0.0, true },
        { "no", 0, 0, 0.0, false },
        { "0", 0, 0, 0.0, false },
        { "007", 7, 7, 7.0, true },
        { "99999999999", INT_MAX, 99999999999LL, 99999999999.0, true },
        { "-99999999999", INT_MIN, -99999999999LL, -99999999999.0, true },
        { "1e3x", 1, 1, 1000.0, true },
        { ".5", 0, 0, 0.5, false },
        { "0x1A", 0, 0, 0.0, false },
        { "\n\t 5", 5, 5, 5.0, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(kit::intValueOfText(c.text), c.intValue);
        EXPECT_EQ(kit::longLongValueOfText(c.text), c.longLongValue);
        EXPECT_DOUBLE_EQ(kit::doubleValueOfText(c.text), c.doubleValue);
        EXPECT_EQ(kit::boolValueOfText(c.text), c.boolValue);
    }
    // The first text is exactly the smallest long long and must survive unchanged; the second is
    // one more than the largest and must saturate.
    EXPECT_EQ(kit::longLongValueOfText("-9223372036854775808"), LLONG_MIN);
    EXPECT_EQ(kit::longLongValueOfText("9223372036854775808"), LLONG_MAX);
}

TEST(Value, numberConversionsTruncateAndSaturate)
{
    struct Case {
        Value value;
        // No value means "not convertible", which callers can tell apart from a real 0.
        std::optional<int> intValue;
        std::optional<std::string> text;
    };
    // 4294967296 is 2^32, whose low 32 bits are zero, so a bare narrowing cast would give 0
    // instead of INT_MAX.
    const Case cases[] = {
        { 3.7, 3, "3.7" },
        { -3.7, -3, "-3.7" },
        { 640.0, 640, "640" },
        { 42, 42, "42" },
        { 1e20, INT_MAX, "1e+20" },
        { -1e20, INT_MIN, "-1e+20" },
        { 4294967296ULL, INT_MAX, "4294967296" },
        { true, 1, "1" },
        { "12", 12, "12" },
        { nullptr, std::nullopt, std::nullopt },
        { Value::array({ 1 }), std::nullopt, std::nullopt },
        { Value::object(), std::nullopt, std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.dump());
        EXPECT_EQ(kit::intValue(c.value), c.intValue);
        EXPECT_EQ(kit::stringValue(c.value), c.text);
    }
    // A double past a float's range saturates too (converting it as it is would be undefined).
    EXPECT_EQ(kit::floatValue(Value(1e300)), std::numeric_limits<float>::max());
    // lowest() is the most negative float; min() would be the smallest positive normal one.
    EXPECT_EQ(kit::floatValue(Value(-1e300)), std::numeric_limits<float>::lowest());
    EXPECT_EQ(kit::floatValue(Value(2.5)), 2.5f);
}

TEST(Value, numbersAndTextsStayApart)
{
    // Key "b" stands before "a", so an object sorted by key would fail the begin() and round-trip
    // checks below.
    auto parsed = kit::parseJson(R"({"b":1,"a":"1","c":1.5,"d":[1,2]})");
    ASSERT_TRUE(parsed);
    EXPECT_TRUE(kit::isNumber((*parsed)["b"]));
    EXPECT_TRUE((*parsed)["b"].is_number_integer());
    EXPECT_TRUE(kit::isText((*parsed)["a"]));
    EXPECT_TRUE((*parsed)["c"].is_number_float());
    EXPECT_EQ(parsed->begin().key(), "b"); // Insertion order is kept.
    EXPECT_EQ(kit::toJsonText(*parsed), R"({"b":1,"a":"1","c":1.5,"d":[1,2]})");
}

TEST(Value, invalidJsonGivesNoValue)
{
    for (const char* text : { "", "{", "{\"a\":}", "<html>error</html>", "[1,2" }) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(kit::parseJson(text));
    }
    // Looking up a key in an array gives a null pointer, as there are no keys to search.
    EXPECT_EQ(kit::findValue(Value::array(), "a"), nullptr);
}

namespace {

// `depth` levels of brackets, or of dictionaries around an empty one.
std::string nested(int depth, bool dictionaries = false)
{
    std::string text;
    // For dictionaries the count starts at 1, because the innermost "{}" is a level itself: depth
    // 3 gives two {"a": wrappers around "{}".
    for (int i = dictionaries; i < depth; ++i)
        text += dictionaries ? R"({"a":)" : "[";
    text += dictionaries ? "{}" : "";
    for (int i = dictionaries; i < depth; ++i)
        text += dictionaries ? "}" : "]";
    return text;
}

} // namespace

TEST(Value, documentsNestedPastTheLimitAreRefusedBeforeTheyAreBuilt)
{
    // A splash reply nesting arrays 500,000 deep once crashed every launch: copying, writing and
    // checking such a Value each recursed once per level.
    auto bomb = nested(500'000);
    auto refused = kit::parseJsonText(bomb);
    ASSERT_TRUE(refused.isError());
    // The number is a literal here, unlike the cases below, so a changed limit in the message
    // needs a change on this line too.
    EXPECT_NE(refused.error().message.find("nested deeper than 256"), std::string::npos);
    EXPECT_FALSE(kit::parseJson(bomb));
    // The enclosing object counts as a level, which takes data nested exactly to the limit one
    // past it.
    EXPECT_FALSE(kit::parseJson(R"({"code":1,"data":)" + nested(kit::MAX_JSON_DEPTH) + "}"));

    struct Case {
        std::string text;
        bool parses;
    };
    // Each bracket kind is tried at the limit and one past it. In the last row the text is an
    // escaped backslash, so the quote after it closes the text; a scan that took that quote for an
    // escaped one would miss the brackets that follow.
    const Case cases[] = {
        { nested(kit::MAX_JSON_DEPTH), true },
        { nested(kit::MAX_JSON_DEPTH + 1), false },
        { nested(kit::MAX_JSON_DEPTH, true), true },
        { nested(kit::MAX_JSON_DEPTH + 1, true), false },
        // Brackets inside texts, escaped quotes included, are no nesting.
        { R"({"a":")" + std::string(1000, '[') + R"(\"[[[","b":[1]})", true },
        { R"(["\\",)" + nested(kit::MAX_JSON_DEPTH) + "]", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        EXPECT_EQ(kit::parseJsonText(c.text).isError(), !c.parses);
        auto value = kit::parseJson(c.text);
        ASSERT_EQ(value.has_value(), c.parses);
        if (value) {
            Value copy = *value; // The deepest accepted document copies and writes back.
            // Comparing with the whole optional also fails if the written text no longer parses.
            EXPECT_EQ(kit::parseJson(kit::toJsonText(copy)), value);
        }
    }
}
