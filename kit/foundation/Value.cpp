/*
 * Parses JSON text into Values, writes them back, and reads a Value's number, boolean or text as
 * the scalar type a caller wants. Parsing scans the bracket depth first and builds the tree only
 * when that passes. The conversions branch on the kind of value held, handing numbers to
 * integerOfNumber or a plain double and texts to the functions that read a leading prefix. Those
 * text readers have no failure result, so an unreadable text comes out as 0 or false rather than
 * as an empty optional. No state is kept between calls.
 */
#include "kit/foundation/Value.h"

#include "kit/foundation/Log.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace kit {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view skipBlanks(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    return text.substr(i);
}

// Casting a double outside the integer's range is undefined, so NaN and both limits are handled
// before the cast, which then truncates towards zero: -3.7 gives -3.
template<typename Int>
Int saturatingFromDouble(double d)
{
    if (std::isnan(d))
        return 0;
    constexpr double low = static_cast<double>(std::numeric_limits<Int>::min());
    // For long long the maximum rounds up to 2^63 as a double, one more than the type holds. The
    // test below must therefore be >= and not >, or 2^63 itself would reach the cast.
    constexpr double high = static_cast<double>(std::numeric_limits<Int>::max());
    if (d <= low)
        return std::numeric_limits<Int>::min();
    if (d >= high)
        return std::numeric_limits<Int>::max();
    return static_cast<Int>(d);
}

template<typename Int>
Int integerOfNumber(const Value& value)
{
    // Must come before the is_number_integer() test, which is true for unsigned numbers as well.
    // Reading 2^63 or more as a long long would turn it negative instead of saturating.
    if (value.is_number_unsigned()) {
        auto u = value.get<unsigned long long>();
        return u > static_cast<unsigned long long>(std::numeric_limits<Int>::max()) ? std::numeric_limits<Int>::max()
                                                                                   : static_cast<Int>(u);
    }
    if (value.is_number_integer()) {
        auto i = value.get<long long>();
        if (i < static_cast<long long>(std::numeric_limits<Int>::min()))
            return std::numeric_limits<Int>::min();
        if (i > static_cast<long long>(std::numeric_limits<Int>::max()))
            return std::numeric_limits<Int>::max();
        return static_cast<Int>(i);
    }
    return saturatingFromDouble<Int>(value.get<double>());
}

// Reads an optional sign and digits up to the first other character. No digits at all gives 0, and
// an overflow stops reading at once with the limit on the side of the sign.
template<typename Int>
Int integerOfText(std::string_view text)
{
    text = skipBlanks(text);
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    // Accumulate as a negative number so that the minimum value of the type is reachable.
    Int result = 0;
    constexpr Int low = std::numeric_limits<Int>::min();
    for (char c : text) {
        // The cast matters: std::isdigit is undefined for a negative char, which bytes of
        // non-ASCII text can be.
        if (!std::isdigit(static_cast<unsigned char>(c)))
            break;
        Int digit = c - '0';
        // Checks before multiplying, since signed overflow is undefined. For int and digit 8 the
        // bound is -214748364, so -2147483648 is still reached; for digit 9 it is -214748363, and
        // the same prefix saturates.
        if (result < (low + digit) / 10)
            return negative ? low : std::numeric_limits<Int>::max();
        result = result * 10 - digit;
    }
    if (negative)
        return result;
    // The minimum has no positive counterpart, so negating it would overflow: "2147483648" read as
    // an int gives 2147483647.
    return result == low ? std::numeric_limits<Int>::max() : -result;
}

// Whether the brackets of `text` nest deeper than `limit`, counting only those outside strings.
// For any text the parser accepts this is the document's depth; other texts fail to parse anyway.
bool nestsDeeperThan(std::string_view text, int limit)
{
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit)
                return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

std::string tooDeep() { return "JSON nested deeper than " + std::to_string(MAX_JSON_DEPTH) + " levels"; }

} // namespace

Result<Value> parseJsonText(std::string_view text)
{
    // This has to precede the parse. The scan is a loop with a counter, so its own stack use does
    // not grow with the nesting it measures.
    if (nestsDeeperThan(text, MAX_JSON_DEPTH))
        return makeError(tooDeep());
    try {
        return Value::parse(text.begin(), text.end());
    } catch (const nlohmann::ordered_json::parse_error& error) {
        return makeError("not JSON: syntax error at byte " + std::to_string(error.byte));
    } catch (const std::exception& error) {
        return makeError(std::string("not JSON: ") + error.what());
    }
}

// Without exceptions: replies that are no JSON (an error page, say) are common enough.
std::optional<Value> parseJson(std::string_view text) noexcept
{
    try {
        if (nestsDeeperThan(text, MAX_JSON_DEPTH)) {
            log::warning("refused " + tooDeep());
            return std::nullopt;
        }
        // The null is the absent parser callback, and false turns parse exceptions off: a syntax
        // error comes back as a discarded value, which must not leave this function as if it were
        // data.
        Value value = Value::parse(text.begin(), text.end(), nullptr, false);
        if (value.is_discarded())
            return std::nullopt;
        return value;
    } catch (...) {
        // Still needed with parse exceptions off: running out of memory, for one, can throw, and
        // an exception leaving a noexcept function ends the process.
        return std::nullopt;
    }
}

std::string toJsonText(const Value& value, int indent)
{
    return value.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// The pointer leads into `dictionary` itself and owns nothing. Adding or removing members can move
// the entries, so use it before the dictionary changes or goes away.
const Value* findValue(const Value& dictionary, std::string_view key)
{
    if (!dictionary.is_object())
        return nullptr;
    auto it = dictionary.find(key);
    return it == dictionary.end() ? nullptr : &*it;
}

std::optional<int> intValue(const Value& value)
{
    if (value.is_number())
        return integerOfNumber<int>(value);
    if (value.is_boolean())
        return value.get<bool>() ? 1 : 0;
    if (value.is_string())
        return intValueOfText(value.get_ref<const std::string&>());
    return std::nullopt;
}

std::optional<long long> longLongValue(const Value& value)
{
    if (value.is_number())
        return integerOfNumber<long long>(value);
    if (value.is_boolean())
        return value.get<bool>() ? 1 : 0;
    if (value.is_string())
        return longLongValueOfText(value.get_ref<const std::string&>());
    return std::nullopt;
}

std::optional<double> doubleValue(const Value& value)
{
    if (value.is_number())
        return value.get<double>();
    if (value.is_boolean())
        return value.get<bool>() ? 1.0 : 0.0;
    if (value.is_string())
        return doubleValueOfText(value.get_ref<const std::string&>());
    return std::nullopt;
}

// Goes through doubleValue, so all kinds convert by the same rules; 1e39 becomes the largest
// float.
std::optional<float> floatValue(const Value& value)
{
    auto d = doubleValue(value);
    if (!d)
        return std::nullopt;
    // Converting a double beyond a float's range is undefined: it saturates like the integers.
    return static_cast<float>(
        std::clamp<double>(*d, std::numeric_limits<float>::lowest(), std::numeric_limits<float>::max()));
}

std::optional<bool> boolValue(const Value& value)
{
    if (value.is_boolean())
        return value.get<bool>();
    // Compared as a double, not truncated first, so the number 0.5 is true. The text "0.5" is
    // false, because boolValueOfText stops at the point after the leading zero.
    if (value.is_number())
        return value.get<double>() != 0.0;
    if (value.is_string())
        return boolValueOfText(value.get_ref<const std::string&>());
    return std::nullopt;
}

std::optional<std::string> stringValue(const Value& value)
{
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_number())
        return describeNumber(value);
    if (value.is_boolean())
        return std::string(value.get<bool>() ? "1" : "0");
    return std::nullopt;
}

int intValueOfText(std::string_view text)
{
    return integerOfText<int>(text);
}

long long longLongValueOfText(std::string_view text)
{
    return integerOfText<long long>(text);
}

// Measures the accepted prefix by hand and gives only that to strtod. "1.5e+x" is read as 1.5,
// ".5" as 0.5 and "0x10" as 0.
double doubleValueOfText(std::string_view text)
{
    text = skipBlanks(text);
    // Only a plain decimal prefix counts: no hexadecimal, infinity or NaN spellings.
    size_t i = 0;
    auto digits = [&] {
        size_t start = i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
            ++i;
        return i > start;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    bool any = digits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        // digits() has to stand first: with `any` in front, the short circuit would skip the call
        // for "3.7" and leave the fraction unread.
        any = digits() || any;
    }
    if (!any)
        return 0.0;
    size_t mantissaEnd = i;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        // An exponent without digits is no exponent, so the position goes back to the end of the
        // mantissa.
        if (!digits())
            i = mantissaEnd;
    }
    // strtod needs a terminated string, which a string_view does not promise, and would read past
    // the prefix without this copy.
    std::string prefix(text.substr(0, i));
    return std::strtod(prefix.c_str(), nullptr);
}

bool boolValueOfText(std::string_view text)
{
    text = skipBlanks(text);
    if (!text.empty() && (text[0] == '+' || text[0] == '-'))
        text.remove_prefix(1);
    // Only zeros right after the sign are dropped: "-001" is true through its 1, while "0" runs
    // empty and is false.
    while (!text.empty() && text[0] == '0')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    char c = text[0];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

// Whole numbers print exactly, with unsigned ones tested first for the same reason as in
// integerOfNumber. Doubles take the shortest text that reads back to the same value, so 3.0 gives
// "3". Anything but a number gives the empty text.
std::string describeNumber(const Value& number)
{
    if (number.is_number_unsigned())
        return std::to_string(number.get<unsigned long long>());
    if (number.is_number_integer())
        return std::to_string(number.get<long long>());
    if (!number.is_number())
        return {};
    double d = number.get<double>();
    if (std::isnan(d))
        return "nan";
    if (std::isinf(d))
        return d > 0 ? "inf" : "-inf";
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, d);
    if (ec != std::errc {})
        return {};
    // to_chars writes no terminator, so the text's length comes from `end`.
    return std::string(buffer, end);
}

} // namespace kit
