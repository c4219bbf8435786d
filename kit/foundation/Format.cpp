/*
 * Formats text by walking the pattern once and handing each conversion to snprintf on its own.
 * appendConversion() has parseConversion() split the directive into a Conversion, resolveStars()
 * fill in any `*`, and formatOne() choose the text or the numeric path; specText() then rebuilds a
 * directive to fit the C type really passed. Stars and values draw from one ArgumentList in
 * pattern order, so "%*d|%@" with 5, 42 and "x" gives "   42|x": 5 becomes the width, 42 the
 * number and "x" the text.
 */
#include "kit/foundation/Format.h"

#include "kit/foundation/Value.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>

namespace kit {

namespace {

using Kind = FormatArgument::Kind;

// The parts of one directive: "%08.3lf" gives flags "0", width "8", precision "3", length "l" and
// specifier 'f'.
struct Conversion {
    std::string flags;
    std::string width;                    // Digits or "*".
    std::optional<std::string> precision; // Digits (possibly none) or "*".
    std::string length;
    char specifier = 0;
};

class ArgumentList {
public:
    explicit ArgumentList(std::span<const FormatArgument> arguments) : m_arguments(arguments) { }
    // Null once the arguments run out, so a pattern with too many conversions does not read past
    // the span.
    const FormatArgument* next() { return m_next < m_arguments.size() ? &m_arguments[m_next++] : nullptr; }

private:
    std::span<const FormatArgument> m_arguments;
    size_t m_next = 0;
};

// `directive` must fit the type of `value`, since snprintf trusts it blindly; the callers cast the
// value to match first.
template<typename Value>
std::string cFormat(const std::string& directive, Value value)
{
    char buffer[256];
    int size = std::snprintf(buffer, sizeof buffer, directive.c_str(), value);
    if (size < 0)
        return {};
    // snprintf returns the full length without the closing NUL: 255 fits the buffer, while 256
    // does not and takes a second run into a string of 257.
    if (static_cast<size_t>(size) < sizeof buffer)
        return std::string(buffer, static_cast<size_t>(size));
    std::string result(static_cast<size_t>(size) + 1, '\0');
    std::snprintf(result.data(), result.size(), directive.c_str(), value);
    result.resize(static_cast<size_t>(size));
    return result;
}

// Casting a double outside the type's range is undefined, so NaN becomes 0 and the limits are
// answered first. The test is >= because the largest long long rounds up to 2^63 as a double,
// which is itself out of range.
template<typename Int>
Int saturate(double d)
{
    if (std::isnan(d))
        return 0;
    if (d <= static_cast<double>(std::numeric_limits<Int>::min()))
        return std::numeric_limits<Int>::min();
    if (d >= static_cast<double>(std::numeric_limits<Int>::max()))
        return std::numeric_limits<Int>::max();
    return static_cast<Int>(d);
}

// The argument as a number, or none for a text or a Value without a numeric reading.
std::optional<FormatArgument> numericArgument(const FormatArgument& argument)
{
    if (argument.kind() == Kind::Text)
        return std::nullopt;
    if (argument.kind() != Kind::Json)
        return argument;
    const Value& value = argument.value();
    if (value.is_boolean())
        return FormatArgument(value.get<bool>() ? 1 : 0);
    // Asked before the signed case, so a value that answers to both keeps numbers above the signed
    // maximum.
    if (value.is_number_unsigned())
        return FormatArgument(value.get<unsigned long long>());
    if (value.is_number_integer())
        return FormatArgument(value.get<long long>());
    if (value.is_number_float())
        return FormatArgument(value.get<double>());
    return std::nullopt;
}

// A double saturates at the limits of the type the conversion prints.
long long asSigned(const FormatArgument& number, bool wide = true)
{
    // Without `wide` the limits are those of int: 3e9 gives 2147483647 for %d, where a cut to 32
    // bits would give a negative number.
    if (number.kind() == Kind::Double)
        return wide ? saturate<long long>(number.doubleValue()) : saturate<int>(number.doubleValue());
    if (number.kind() == Kind::Unsigned)
        return static_cast<long long>(number.unsignedValue());
    return number.signedValue();
}

unsigned long long asUnsigned(const FormatArgument& number)
{
    // A negative double goes through the signed type, so -1.0 wraps as the integer -1 does and %u
    // prints 4294967295; saturating it as unsigned would give 0.
    if (number.kind() == Kind::Double)
        return number.doubleValue() < 0 ? static_cast<unsigned long long>(saturate<long long>(number.doubleValue()))
                                         : saturate<unsigned long long>(number.doubleValue());
    if (number.kind() == Kind::Unsigned)
        return number.unsignedValue();
    return static_cast<unsigned long long>(number.signedValue());
}

double asDouble(const FormatArgument& number)
{
    if (number.kind() == Kind::Signed)
        return static_cast<double>(number.signedValue());
    if (number.kind() == Kind::Unsigned)
        return static_cast<double>(number.unsignedValue());
    return number.doubleValue();
}

// Leaves out the pattern's own length modifier: the caller passes the one that fits the type it
// hands to snprintf.
std::string specText(const Conversion& conversion, const char* length, char specifier)
{
    std::string directive = "%" + conversion.flags + conversion.width;
    if (conversion.precision)
        directive += "." + *conversion.precision;
    return directive + length + specifier;
}

// Casting to the type the length modifier names gives what C prints for an argument of that type.
std::string formatSigned(const Conversion& conversion, long long value)
{
    const std::string& length = conversion.length;
    char specifier = conversion.specifier;
    // 300 with %hhd keeps its low 8 bits and prints 44.
    if (length == "hh")
        return cFormat(specText(conversion, "", specifier), static_cast<int>(static_cast<signed char>(value)));
    if (length == "h")
        return cFormat(specText(conversion, "", specifier), static_cast<int>(static_cast<short>(value)));
    if (length.empty())
        return cFormat(specText(conversion, "", specifier), static_cast<int>(value));
    return cFormat(specText(conversion, "ll", specifier), value);
}

std::string formatUnsigned(const Conversion& conversion, unsigned long long value)
{
    const std::string& length = conversion.length;
    char specifier = conversion.specifier;
    // -1 arrives with all bits set, so %hhX prints FF and %X prints FFFFFFFF.
    if (length == "hh")
        return cFormat(specText(conversion, "", specifier), static_cast<unsigned>(static_cast<unsigned char>(value)));
    if (length == "h")
        return cFormat(specText(conversion, "", specifier), static_cast<unsigned>(static_cast<unsigned short>(value)));
    if (length.empty())
        return cFormat(specText(conversion, "", specifier), static_cast<unsigned>(value));
    return cFormat(specText(conversion, "ll", specifier), value);
}

std::string formatText(const Conversion& conversion, std::string_view text)
{
    // snprintf stops at a NUL byte; the text is cut there, as C would print it.
    std::string terminated(text.substr(0, text.find('\0')));
    // snprintf knows no %@, so both text conversions go out as %s. Precision applies as well:
    // "%.3@" of "abcdef" prints "abc".
    return cFormat(specText(conversion, "", 's'), terminated.c_str());
}

std::string describe(const FormatArgument& argument)
{
    switch (argument.kind()) {
    case Kind::Text:
        return std::string(argument.text());
    case Kind::Json:
        return stringValue(argument.value()).value_or(toJsonText(argument.value()));
    case Kind::Signed:
        return std::to_string(argument.signedValue());
    case Kind::Unsigned:
        return std::to_string(argument.unsignedValue());
    case Kind::Double:
        return describeNumber(Value(argument.doubleValue()));
    }
    return {};
}

std::string formatNumeric(const Conversion& conversion, const FormatArgument& argument)
{
    // From here the number is Signed, Unsigned or Double, the kinds that asSigned(), asUnsigned()
    // and asDouble() tell apart.
    auto number = numericArgument(argument);
    if (!number)
        return {};
    switch (conversion.specifier) {
    case 'd':
    case 'i':
        return formatSigned(conversion, asSigned(*number, conversion.length == "ll" || conversion.length == "l"));
    case 'c':
        return cFormat(specText(conversion, "", 'c'), static_cast<int>(static_cast<unsigned char>(asSigned(*number))));
    case 'u':
    case 'o':
    case 'x':
    case 'X':
        return formatUnsigned(conversion, asUnsigned(*number));
    default:
        // Only the floating conversions get here, as formatOne() has dealt with %s and %@. The
        // length is dropped because a plain double is passed, even for %Lf.
        return cFormat(specText(conversion, "", conversion.specifier), asDouble(*number));
    }
}

std::string formatOne(const Conversion& conversion, const FormatArgument& argument)
{
    if (conversion.specifier == '@')
        return formatText(conversion, describe(argument));
    // A number is never handed to %s: snprintf would take it for an address and read there.
    if (conversion.specifier == 's')
        return argument.kind() == Kind::Text || (argument.kind() == Kind::Json && argument.value().is_string())
            ? formatText(conversion, describe(argument))
            : std::string();
    return formatNumeric(conversion, argument);
}

size_t scan(const char* pattern, size_t i, const char* set, std::string& into)
{
    // The NUL test is needed because strchr also finds the terminator of `set`, and the scan would
    // run past the pattern's end.
    while (pattern[i] && std::strchr(set, pattern[i]))
        into += pattern[i++];
    return i;
}

size_t scanCount(const char* pattern, size_t i, std::string& into)
{
    if (pattern[i] == '*') {
        // assign(1, c), not = "*": gcc 12 warns falsely (-Wrestrict) about the literal's copy at -O2.
        into.assign(1, '*');
        return i + 1;
    }
    return scan(pattern, i, "0123456789", into);
}

// Reads the conversion after a '%' at `i`; returns the index after it.
size_t parseConversion(const char* pattern, size_t i, Conversion& conversion)
{
    i = scan(pattern, i, "-+ #0'", conversion.flags);
    i = scanCount(pattern, i, conversion.width);
    if (pattern[i] == '.') {
        // A dot without digits is still a precision, zero in C: "%.f" of 2.7 prints "3".
        conversion.precision.emplace();
        i = scanCount(pattern, i + 1, *conversion.precision);
    }
    i = scan(pattern, i, "hlqLjzt", conversion.length);
    if (conversion.length == "q" || conversion.length == "j" || conversion.length == "z" || conversion.length == "t")
        conversion.length = "ll";
    if (pattern[i])
        conversion.specifier = pattern[i++];
    return i;
}

bool isKnownSpecifier(char specifier)
{
    return specifier && std::strchr("diouxXfFeEgGaAcs@", specifier);
}

// `*` takes its number from the arguments; a negative width means left-justified, as in C.
void resolveStars(Conversion& conversion, ArgumentList& arguments)
{
    auto take = [&] {
        const FormatArgument* argument = arguments.next();
        auto number = argument ? numericArgument(*argument) : std::nullopt;
        // A missing or non-numeric argument counts as 0.
        return number ? static_cast<int>(asSigned(*number)) : 0;
    };
    // Width comes before precision, as C takes them. A width of -5 makes "%-5d", where the minus
    // reads as the flag.
    if (conversion.width == "*")
        conversion.width = std::to_string(take());
    if (conversion.precision && *conversion.precision == "*") {
        int precision = take();
        if (precision < 0)
            conversion.precision.reset();
        else
            conversion.precision = std::to_string(precision);
    }
}

// Appends the conversion that starts with the '%' at `i`; returns the index after it.
size_t appendConversion(const char* pattern, size_t i, ArgumentList& arguments, std::string& result)
{
    if (pattern[i + 1] == '%') {
        result += '%';
        return i + 2;
    }
    Conversion conversion;
    size_t end = parseConversion(pattern, i + 1, conversion);
    // Checked before any argument is taken, so the next conversion still gets its own. A lone '%'
    // at the end of the pattern is copied here too.
    if (!isKnownSpecifier(conversion.specifier)) {
        result.append(pattern + i, end - i);
        return end;
    }
    resolveStars(conversion, arguments);
    if (const FormatArgument* argument = arguments.next())
        result += formatOne(conversion, *argument);
    return end;
}

} // namespace

std::string formatArguments(const char* pattern, std::span<const FormatArgument> list)
{
    std::string result;
    if (!pattern)
        return result;
    ArgumentList arguments(list);
    for (size_t i = 0; pattern[i];) {
        if (pattern[i] == '%')
            i = appendConversion(pattern, i, arguments, result);
        else
            result += pattern[i++];
    }
    return result;
}

} // namespace kit
