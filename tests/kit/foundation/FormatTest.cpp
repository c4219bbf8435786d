/*
 * Checks printf-style formatting with tables of pattern, arguments and expected text. The tables
 * go through checkCases, which hands kit::formatArguments a ready argument list; the last test
 * calls the variadic kit::format instead and so covers how ordinary C++ types become arguments.
 * Patterns whose arguments are missing or of the wrong kind must still give a defined text.
 */
#include "kit/foundation/Format.h"

#include "kit/foundation/Value.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

using kit::FormatArgument;

namespace {

struct Case {
    const char* pattern;
    std::vector<FormatArgument> arguments;
    const char* expected;
};

void checkCases(const std::vector<Case>& cases)
{
    for (const auto& c : cases) {
        // Names the pattern in a failure, since the rows share one EXPECT_EQ.
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(kit::formatArguments(c.pattern, c.arguments), c.expected);
    }
}

} // namespace

TEST(Format, cConversionsPrintWhatCPrints)
{
    // Rounding follows the stored binary value: 2.25 is an exact tie and goes to the even 2.2,
    // while 1.005 is stored slightly below itself and gives 1.00. Length modifiers cut the number:
    // 300 - 256 = 44 for %hhd, 70000 - 65536 = 4464 for %hu. A * takes its width or precision from
    // the argument before the value.
    checkCases({
        { "%d", { 42 }, "42" },
        { "%i", { -7 }, "-7" },
        { "%u", { 3000000000u }, "3000000000" },
        { "%ld", { 1234567890123LL }, "1234567890123" },
        { "%lld", { LLONG_MIN }, "-9223372036854775808" },
        { "%llu", { ULLONG_MAX }, "18446744073709551615" },
        { "%lu", { 17UL }, "17" },
        { "%f", { 3.5 }, "3.500000" },
        { "%.1f", { 2.25 }, "2.2" },
        { "%.2f", { 1.005 }, "1.00" },
        { "%.f", { 2.5 }, "2" },
        { "%g", { 640.0 }, "640" },
        { "%g", { 0.0001 }, "0.0001" },
        { "%g", { 1e20 }, "1e+20" },
        { "%x", { 255 }, "ff" },
        { "%x", { -1 }, "ffffffff" },
        { "%02x", { 7 }, "07" },
        { "%02X", { 0xAB }, "AB" },
        { "%.2d", { 5 }, "05" },
        { "%.4d", { 987 }, "0987" },
        { "%.2d%.2d", { 3, 14 }, "0314" },
        { "%5d|%-5d|%05d|%+d|% d", { 42, 42, 42, 42, 42 }, "   42|42   |00042|+42| 42" },
        { "%#x %#o", { 255, 8 }, "0xff 010" },
        { "%*d|%-*d|%.*f", { 4, 7, -4, 7, 2, 3.14159 }, "   7|7   |3.14" },
        { "%e", { 12345.678 }, "1.234568e+04" },
        { "%s=%c", { "key", 'v' }, "key=v" },
        { "%.2s", { "abcdef" }, "ab" },
        { "100%% sure", {}, "100% sure" },
        { "%hhd %hu", { 300, 70000 }, "44 4464" },
        { "%zu %jd", { size_t(9), -3 }, "9 -3" },
    });
}

TEST(Format, atSignPrintsTextsAndValuesAsThePlatformDescribesThem)
{
    const kit::Value text = "闲聊";
    const kit::Value integer = 11;
    const kit::Value real = 3.70;
    const kit::Value whole = 640.0;
    const kit::Value yes = true;
    const kit::Value null = nullptr;
    // Key b stands before a to show that printing keeps the order of the source text.
    const kit::Value dictionary = kit::Value::parse(R"({"b":1,"a":[1,"x"]})");
    const std::string string = "s";
    const std::string_view view = "v";
    checkCases({
        { "uid=%@&token=%@", { "12", string }, "uid=12&token=s" },
        { "%@%@", { view, text }, "v闲聊" },
        { "%@ %@ %@ %@", { integer, real, whole, yes }, "11 3.7 640 1" },
        { "%@ %@", { null, dictionary }, R"(null {"b":1,"a":[1,"x"]})" },
        { "%@ %@ %@", { 5, 2.5, 7u }, "5 2.5 7" },
        { "[%5@][%-3@]", { "ab", "c" }, "[   ab][c  ]" },
        { "%@", { static_cast<const char*>(nullptr) }, "(null)" },
    });
}

TEST(Format, mismatchedOrMissingArgumentsNeverCrash)
{
    const kit::Value number = 7;
    const kit::Value text = "7";
    // Doubles and integers differ under %d: 1e30 is clamped to the int limit, but 4294967301,
    // which is 2^32 + 5, wraps to 5. An unknown conversion is printed as written and uses up no
    // argument, so in "%n%d" the 1 still reaches %d. A width that is not a number is ignored.
    checkCases({
        { "a=%d b=%@ c=%f", { 1 }, "a=1 b= c=" },
        { "%d", { 3.99 }, "3" },
        { "%d", { 1e30 }, "2147483647" },
        { "%d", { -1e30 }, "-2147483648" },
        { "%lld", { 1e30 }, "9223372036854775807" },
        { "%d", { 4294967301LL }, "5" },        // A 64-bit number through %d keeps its low 32 bits.
        { "%f", { 2 }, "2.000000" },
        { "%d %f", { number, number }, "7 7.000000" },
        { "[%d][%s][%s]", { text, number, 5 }, "[][][]" },
        { "%s", { text }, "7" },
        { "%n%d", { 1 }, "%n1" },               // %n would write memory; it is printed instead.
        { "%y %k", { 1 }, "%y %k" },
        { "%1$d", { 5 }, "%1$d" },
        { "trailing %", { 1 }, "trailing %" },
        { "%-*d|", { kit::Value("x"), 3 }, "3|" },
    });
    EXPECT_EQ(kit::formatArguments(nullptr, {}), "");
}

TEST(Format, templateAcceptsTheUsualArgumentTypes)
{
    std::string owned = "owned";
    enum Plain { Three = 3 };
    // The unscoped enum and the bool print as integers, and 1.25f is an exact tie that rounds to
    // the even 1.2.
    EXPECT_EQ(kit::format("%@/%@/%d/%d/%.1f/%d", owned, std::string("temp"), Three, true, 1.25f, short(-2)),
        "owned/temp/3/1/1.2/-2");
    EXPECT_EQ(kit::format("plain"), "plain");
    // The string holds three bytes with a NUL in the middle; %s ends there, as in C.
    EXPECT_EQ(kit::format("%s", std::string("a\0b", 3)), "a");
}
