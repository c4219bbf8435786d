#pragma once

// printf-style formatting of the system's format texts ("uid=%d&token=%@", "%.2d%.2d", "%02X").
//
// Every C conversion (d i u o x X f F e E g G a A c s, with flags, width, precision and length
// modifiers, `*` for width or precision, and %%) is handed to snprintf one at a time, so it prints
// exactly what C prints: "%g" of 640.0 is "640", "%f" has six decimals. `%@` prints a text as it
// is and a kit::Value as the platform describes it: a text as is, a number by describeNumber, a
// boolean as "1" or "0", anything else as compact JSON; flags and width apply to it as to %s.
//
// Arguments are typed, so a wrong or missing one can never crash:
//  - a missing argument prints nothing;
//  - integers and doubles convert into each other for the numeric conversions (a double given to
//    %d truncates and saturates); an integer is cut to the conversion's length (%d of a 64-bit
//    number prints its low 32 bits, as C does with a long passed to %d);
//  - a Value holding a number or boolean serves as that number; a text given to a numeric
//    conversion, or a number given to %s, prints nothing;
//  - %@ of a number prints it as the platform describes that number;
//  - %n (it would write memory) and unknown conversions are copied as they stand and take no
//    argument.

#include "kit/foundation/ValueFwd.h"

#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace kit {

class FormatArgument {
public:
    enum class Kind { Signed, Unsigned, Double, Text, Json };

    template<typename T>
        requires(std::is_integral_v<T> && std::is_signed_v<T>)
    FormatArgument(T value) : m_kind(Kind::Signed), m_signed(value) { }
    template<typename T>
        requires(std::is_integral_v<T> && std::is_unsigned_v<T>)
    FormatArgument(T value) : m_kind(Kind::Unsigned), m_unsigned(value) { }
    template<typename T>
        requires std::is_enum_v<T>
    FormatArgument(T value) : m_kind(Kind::Signed), m_signed(static_cast<long long>(value)) { }
    FormatArgument(double value) : m_kind(Kind::Double), m_double(value) { }
    FormatArgument(const char* text) : m_kind(Kind::Text), m_text(text ? text : "(null)") { }
    FormatArgument(const std::string& text) : m_kind(Kind::Text), m_text(text) { }
    FormatArgument(std::string_view text) : m_kind(Kind::Text), m_text(text) { }
    FormatArgument(const Value& value)
        : m_kind(Kind::Json)
        , m_value(&value)
    {
    }
    // Any other pointer would print an address, which no format of the system wants.
    template<typename T>
    FormatArgument(const T*) = delete;

    Kind kind() const { return m_kind; }
    long long signedValue() const { return m_signed; }
    unsigned long long unsignedValue() const { return m_unsigned; }
    double doubleValue() const { return m_double; }
    std::string_view text() const { return m_text; }
    const Value& value() const { return *m_value; }

private:
    Kind m_kind;
    long long m_signed = 0;
    unsigned long long m_unsigned = 0;
    double m_double = 0;
    std::string_view m_text;
    const Value* m_value = nullptr;
};

std::string formatArguments(const char* pattern, std::span<const FormatArgument> arguments);

// The arguments live until the full expression ends, so the views inside FormatArgument stay valid.
template<typename... Arguments>
std::string format(const char* pattern, const Arguments&... arguments)
{
    if constexpr (sizeof...(Arguments) == 0) {
        return formatArguments(pattern, {});
    } else {
        const FormatArgument list[] = { FormatArgument(arguments)... };
        return formatArguments(pattern, list);
    }
}

} // namespace kit
