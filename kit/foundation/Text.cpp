/*
 * Measures, cuts, searches and converts UTF-8 text, and reads and escapes HTML. Functions that
 * need characters walk the text with decode(), which gives a code point, its byte count and
 * whether it was well formed; unitsOf() turns those steps into UTF-16 counts, so finding an index
 * means walking from the start. Searching, splitting and replacing work on raw bytes, and a byte
 * offset is converted afterwards where an index is wanted. The HTML reader makes one pass, handing
 * '<' to TagScanner and '&' to decodeEntity().
 */
#include "kit/foundation/Text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace kit::text {

namespace {

// size is at least 1 even for a bad byte, so a loop that adds it to its index always advances.
struct Character {
    char32_t codePoint = 0;
    std::size_t size = 1; // Bytes.
    bool valid = true;
};

// Takes only the first byte of a bad sequence, so a good character after a truncated one is still
// read: E4 41 gives U+FFFD, then 'A'.
constexpr Character invalidByte { 0xFFFD, 1, false };

// Returns 0 for bytes that cannot lead: 80 to BF continue a character, C0 and C1 could only begin
// overlong forms, and F5 upwards would pass U+10FFFF.
std::size_t sequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

// Refuses what the bit layout alone lets through. minimum is indexed by byte count, 1 to 4: E0 80
// AF unpacks to 0x2F, below the 0x800 that three bytes must reach, so it is overlong.
bool isScalarOfSize(char32_t codePoint, std::size_t size)
{
    constexpr char32_t minimum[] = { 0, 0, 0x80, 0x800, 0x10000 };
    bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    return codePoint >= minimum[size] && codePoint <= 0x10FFFF && !surrogate;
}

Character decode(std::string_view text, std::size_t i)
{
    auto lead = static_cast<unsigned char>(text[i]);
    std::size_t size = sequenceLength(lead);
    // i must be below text.size(). A sequence cut short by the end is refused here, before its
    // missing bytes could be read.
    if (size == 0 || size > text.size() - i)
        return invalidByte;
    // The mask keeps the payload bits of the lead byte, 0x0F for three bytes. E4 B8 AD starts as
    // 4, and six bits from each following byte make it 0x138, then 0x4E2D.
    char32_t codePoint = size == 1 ? lead : lead & (0x7F >> size);
    for (std::size_t k = 1; k < size; ++k) {
        auto byte = static_cast<unsigned char>(text[i + k]);
        if ((byte & 0xC0) != 0x80)
            return invalidByte;
        codePoint = (codePoint << 6) | (byte & 0x3F);
    }
    if (!isScalarOfSize(codePoint, size))
        return invalidByte;
    return { codePoint, size, true };
}

std::size_t unitsOf(const Character& c)
{
    return c.codePoint >= 0x10000 ? 2 : 1;
}

// Only for code points from 0x10000 up, or the subtraction wraps. U+1F600 has offset 0xF600: its
// top ten bits, 0x3D, give the high unit D83D and its low ten, 0x200, the low unit DE00.
char16_t surrogateUnit(char32_t codePoint, bool high)
{
    char32_t offset = codePoint - 0x10000;
    return static_cast<char16_t>(high ? 0xD800 + (offset >> 10) : 0xDC00 + (offset & 0x3FF));
}

// Does not check c, so it must be a scalar value, as entityValue() returns. U+20AC takes the
// three-byte branch: E2 82 AC.
void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool isBlankOrNewLine(char32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680
        || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F
        || c == 0x3000;
}

char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

char upperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

std::size_t utf16Length(std::string_view text)
{
    constexpr std::uint64_t NON_ASCII = 0x8080808080808080;
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size();) {
        // Most of most texts is ASCII, a byte a unit: eight bytes at a time while they are.
        std::uint64_t eight = NON_ASCII;
        // With under eight bytes left, eight keeps its high bits set, the test below fails and the
        // tail is counted one character at a time. memcpy allows an unaligned address.
        if (text.size() - i >= sizeof eight)
            std::memcpy(&eight, text.data() + i, sizeof eight);
        if ((eight & NON_ASCII) == 0) {
            units += sizeof eight;
            i += sizeof eight;
            continue;
        }
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++units;
            ++i;
            continue;
        }
        Character c = decode(text, i);
        units += unitsOf(c);
        i += c.size;
    }
    return units;
}

// With 'a' and then U+1F600, index 1 gives D83D, index 2 gives DE00 and index 3 gives nothing.
std::optional<char16_t> utf16UnitAt(std::string_view text, std::size_t index)
{
    std::size_t unit = 0;
    for (std::size_t i = 0; i < text.size() && unit <= index;) {
        Character c = decode(text, i);
        if (unitsOf(c) == 1 && unit == index)
            return static_cast<char16_t>(c.codePoint);
        if (unitsOf(c) == 2 && (unit == index || unit + 1 == index))
            return surrogateUnit(c.codePoint, unit == index);
        unit += unitsOf(c);
        i += c.size;
    }
    return std::nullopt;
}

std::size_t utf16IndexOfByteOffset(std::string_view text, std::size_t byteOffset)
{
    std::size_t unit = 0;
    for (std::size_t i = 0; i < text.size();) {
        Character c = decode(text, i);
        // An offset inside a character stops before it, giving the index of its start. For a
        // three-byte character followed by a four-byte one, offset 5 gives 1, and 7 or more gives
        // 3.
        if (i + c.size > byteOffset)
            break;
        unit += unitsOf(c);
        i += c.size;
    }
    return unit;
}

std::string substring(std::string_view text, std::size_t location, std::size_t length)
{
    // Saturates because substringFrom() passes the largest length: added to an index of 5 it would
    // wrap to 4 and lose the whole text.
    std::size_t end = length > std::numeric_limits<std::size_t>::max() - location ? std::numeric_limits<std::size_t>::max()
                                                                                  : location + length;
    std::string result;
    std::size_t unit = 0;
    for (std::size_t i = 0; i < text.size() && unit < end;) {
        Character c = decode(text, i);
        std::size_t next = unit + unitsOf(c);
        // Both ends must hold, so a character is kept whole or not at all. In 'a', U+1F600, 'b',
        // location 1 with length 1 makes end 2; the emoji covers units 1 and 2, so next is 3 and
        // nothing is kept.
        if (unit >= location && next <= end)
            result.append(text.substr(i, c.size));
        unit = next;
        i += c.size;
    }
    return result;
}

std::string substringFrom(std::string_view text, std::size_t index)
{
    return substring(text, index, std::numeric_limits<std::size_t>::max());
}

std::string substringTo(std::string_view text, std::size_t index)
{
    return substring(text, 0, index);
}

bool contains(std::string_view text, std::string_view part)
{
    return !part.empty() && text.find(part) != std::string_view::npos;
}

// Searching bytes is enough: in well-formed UTF-8 a lead byte never looks like a continuation
// byte, so a match starts at a character. find() reports an empty part at 0, hence the separate
// test.
std::optional<std::size_t> firstIndexOf(std::string_view text, std::string_view part)
{
    std::size_t at = text.find(part);
    if (part.empty() || at == std::string_view::npos)
        return std::nullopt;
    return utf16IndexOfByteOffset(text, at);
}

std::optional<std::size_t> lastIndexOf(std::string_view text, std::string_view part)
{
    std::size_t at = text.rfind(part);
    if (part.empty() || at == std::string_view::npos)
        return std::nullopt;
    return utf16IndexOfByteOffset(text, at);
}

std::vector<std::string> split(std::string_view text, std::string_view separator)
{
    if (separator.empty())
        return { std::string(text) };
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(separator, start)) != std::string_view::npos; start = at + separator.size())
        parts.emplace_back(text.substr(start, at - start));
    // Added even when empty, so n separators give n + 1 parts.
    parts.emplace_back(text.substr(start));
    return parts;
}

std::string join(const std::vector<std::string>& parts, std::string_view separator)
{
    std::string result;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            result += separator;
        result += parts[i];
    }
    return result;
}

std::string trim(std::string_view text)
{
    std::size_t first = text.size();
    std::size_t last = 0;
    for (std::size_t i = 0; i < text.size();) {
        Character c = decode(text, i);
        // first settles on the first character to keep while last follows the latest one, so
        // blanks between them stay. A blank text leaves first at its size and last at 0, which
        // gives the empty string.
        if (!c.valid || !isBlankOrNewLine(c.codePoint)) {
            first = std::min(first, i);
            last = i + c.size;
        }
        i += c.size;
    }
    return first < last ? std::string(text.substr(first, last - first)) : std::string();
}

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to)
{
    if (from.empty())
        return std::string(text);
    std::string result;
    std::size_t start = 0;
    // The search resumes after the match in the source, never in inserted text, so a `to` that
    // holds `from` cannot loop: "aba" with "a" to "aa" gives "aabaa".
    for (std::size_t at; (at = text.find(from, start)) != std::string_view::npos; start = at + from.size()) {
        result.append(text.substr(start, at - start));
        result.append(to);
    }
    result.append(text.substr(start));
    return result;
}

int compareIgnoringCase(std::string_view a, std::string_view b)
{
    std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        // Bytes compare as unsigned, so non-ASCII characters follow ASCII ones whatever the sign
        // of char.
        auto x = static_cast<unsigned char>(lowerAscii(a[i]));
        auto y = static_cast<unsigned char>(lowerAscii(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return compareIgnoringCase(a, b) == 0;
}

std::string toLowerAscii(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), lowerAscii);
    return result;
}

std::string toUpperAscii(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), upperAscii);
    return result;
}

bool isValidUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        Character c = decode(text, i);
        if (!c.valid)
            return false;
        i += c.size;
    }
    return true;
}

namespace {

struct NamedEntity {
    std::string_view name;
    char32_t codePoint;
};

constexpr NamedEntity namedEntities[] = {
    { "amp", '&' }, { "lt", '<' }, { "gt", '>' }, { "quot", '"' }, { "apos", '\'' },
    { "nbsp", 0xA0 }, { "iexcl", 0xA1 }, { "cent", 0xA2 }, { "pound", 0xA3 }, { "yen", 0xA5 },
    { "sect", 0xA7 }, { "copy", 0xA9 }, { "laquo", 0xAB }, { "reg", 0xAE }, { "deg", 0xB0 },
    { "plusmn", 0xB1 }, { "middot", 0xB7 }, { "raquo", 0xBB }, { "iquest", 0xBF }, { "times", 0xD7 },
    { "divide", 0xF7 }, { "ndash", 0x2013 }, { "mdash", 0x2014 }, { "lsquo", 0x2018 },
    { "rsquo", 0x2019 }, { "ldquo", 0x201C }, { "rdquo", 0x201D }, { "bull", 0x2022 },
    { "hellip", 0x2026 }, { "euro", 0x20AC }, { "trade", 0x2122 },
};

// Counts the bytes between '&' and ';'; a longer name added to the table would never be found.
constexpr std::size_t longestEntity = 10; // "#x10FFFF" and the longest name fit.

std::optional<char32_t> numericEntity(std::string_view body)
{
    bool hex = body.size() > 1 && (body[1] == 'x' || body[1] == 'X');
    std::string_view digits = body.substr(hex ? 2 : 1);
    if (digits.empty())
        return std::nullopt;
    char32_t value = 0;
    for (char c : digits) {
        int digit = std::isxdigit(static_cast<unsigned char>(c)) ? (c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10) : 99;
        // 99 marks a non-digit, too large for either base. Testing value before it grows keeps it
        // within 0x10FFFF * 16 + 15, so no run of digits can overflow 32 bits.
        if (digit >= (hex ? 16 : 10) || value > 0x10FFFF)
            return std::nullopt;
        value = value * (hex ? 16 : 10) + static_cast<char32_t>(digit);
    }
    // Size 1 has minimum 0, so the call checks only for surrogates and the upper limit; zero needs
    // its own test.
    if (value == 0 || !isScalarOfSize(value, 1))
        return std::nullopt;
    return value;
}

std::optional<char32_t> entityValue(std::string_view body)
{
    if (!body.empty() && body[0] == '#')
        return numericEntity(body);
    for (const auto& entity : namedEntities) {
        if (entity.name == body)
            return entity.codePoint;
    }
    return std::nullopt;
}

// Decodes the entity at `i` (which holds '&') into `out`; returns the bytes read, 0 when none.
// Only the few bytes an entity can take are looked at, so a text full of '&' stays linear.
std::size_t decodeEntity(std::string_view html, std::size_t i, std::string& out)
{
    std::size_t semicolon = html.substr(i + 1, longestEntity + 1).find(';');
    if (semicolon == std::string_view::npos)
        return 0;
    auto value = entityValue(html.substr(i + 1, semicolon));
    if (!value)
        return 0;
    appendUtf8(out, *value);
    // semicolon counts from after the '&', so the two marks add 2: in "&lt;" it is 2 and the
    // entity takes 4 bytes.
    return semicolon + 2;
}

// Finds the '>' that closes each tag. A tag ends at the first '>' after its '<', so the answer
// for one '<' serves every '<' before that '>', and a text of many '<' is searched once.
class TagScanner {
public:
    explicit TagScanner(std::string_view html) : m_html(html) { }

    // The bytes of the tag at `i` (which holds '<'), 0 when no tag starts there.
    std::size_t tagLength(std::size_t i)
    {
        if (i + 1 >= m_html.size())
            return 0;
        char next = m_html[i + 1];
        if (!(std::isalpha(static_cast<unsigned char>(next)) || next == '/' || next == '!' || next == '?'))
            return 0;
        // Searches only when the known '>' is behind i, which relies on i never going back between
        // calls. In "<b>x</b>" the tag at 0 finds 2 and takes 3 bytes; the one at 4 searches
        // again, finds 7 and takes 4. npos is final, so unclosed tags cost one search.
        if (m_close != std::string_view::npos && m_close <= i)
            m_close = m_html.find('>', i + 1);
        return m_close == std::string_view::npos ? 0 : m_close - i + 1;
    }

private:
    std::string_view m_html;
    std::size_t m_close = 0; // The last '>' found; npos once none is left.
};

} // namespace

// Decoded characters go straight to the result and are not read again, so "&amp;lt;" becomes
// "&lt;" and no further.
std::string htmlToPlainText(std::string_view html)
{
    std::string result;
    result.reserve(html.size());
    TagScanner tags(html);
    for (std::size_t i = 0; i < html.size();) {
        std::size_t skipped = 0;
        if (html[i] == '<')
            skipped = tags.tagLength(i);
        else if (html[i] == '&')
            skipped = decodeEntity(html, i, result);
        if (skipped == 0)
            result += html[i];
        i += std::max<std::size_t>(skipped, 1);
    }
    return result;
}

// Because '&' is escaped too, htmlToPlainText() turns the result back into the same text.
std::string escapeHtml(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': result += "&amp;"; break;
        case '<': result += "&lt;"; break;
        case '>': result += "&gt;"; break;
        case '"': result += "&quot;"; break;
        case '\'': result += "&#39;"; break;
        default: result += c;
        }
    }
    return result;
}

std::vector<CodePoint> decodeUtf8(std::string_view text)
{
    std::vector<CodePoint> codePoints;
    codePoints.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        Character c = decode(text, i);
        codePoints.push_back({ c.codePoint, i, c.size });
        i += c.size;
    }
    return codePoints;
}

// offset must be where a character starts; one inside it meets a continuation byte and gives
// U+FFFD with length 1. offset plus length is the next position to pass.
CodePoint decodeUtf8At(std::string_view text, std::size_t offset)
{
    Character c = decode(text, offset);
    return { c.codePoint, offset, c.size };
}

// from_chars ignores the locale and takes neither a leading blank nor a plus sign. "1.5x" fails
// because end stops before the 'x', "1e999" by the error code, and "inf" only by isfinite.
std::optional<double> finiteNumber(std::string_view text)
{
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace kit::text
