/*
 * Escapes and decodes percent sequences byte by byte, with small shared helpers for hex digits and
 * character classes. The two escaping functions differ in which bytes pass through: one keeps URL
 * delimiters and existing escapes, the other keeps unreserved characters alone. Decoding runs the
 * other way and then checks the whole result as UTF-8, so it can fail where escaping cannot.
 */
#include "kit/net/UrlEscaping.h"

#include <cstdint>

namespace kit::url {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool startsEscape(std::string_view text, std::size_t i)
{
    // The length test comes first so that both digits can be read: "%4" at the end of a text is no
    // escape.
    return i + 2 < text.size() && text[i] == '%' && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0;
}

void appendEscaped(std::string& out, unsigned char byte)
{
    out += '%';
    // The high four bits come first: byte 0xE9 gives "%E9".
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0xF];
}

bool mustEscapeInUrlText(unsigned char c)
{
    // Takes in the controls and the space below, and DEL with all non-ASCII bytes above. "%" is
    // absent from both tests because escapeUrlText() decides it beforehand.
    if (c <= 0x20 || c >= 0x7F)
        return true;
    switch (c) {
    case '"': case '<': case '>': case '\\': case '^': case '`': case '{': case '|': case '}':
        return true;
    default:
        return false;
    }
}

bool isUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_'
        || c == '.' || c == '~';
}

// Length of the UTF-8 sequence that `lead` starts, or 0 when it cannot start one.
int sequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    // Starts at 0xC2 because 0xC0 and 0xC1 could lead only overlong forms of ASCII characters.
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

bool validSequence(std::string_view text, std::size_t i, int length)
{
    // Must precede the reads below, which index up to i + length - 1.
    if (i + length > text.size())
        return false;
    auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    for (int k = 1; k < length; ++k) {
        if ((at(i + k) & 0xC0) != 0x80)
            return false;
    }
    unsigned char lead = at(i);
    unsigned char second = length > 1 ? at(i + 1) : 0;
    // Overlong forms, surrogates and code points above U+10FFFF.
    if (lead == 0xE0 && second < 0xA0)
        return false;
    if (lead == 0xED && second > 0x9F)
        return false;
    if (lead == 0xF0 && second < 0x90)
        return false;
    if (lead == 0xF4 && second > 0x8F)
        return false;
    return true;
}

bool isValidUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        int length = sequenceLength(static_cast<unsigned char>(text[i]));
        if (length == 0 || !validSequence(text, i, length))
            return false;
        i += static_cast<std::size_t>(length);
    }
    return true;
}

} // namespace

std::string escapeUrlText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        // "100%" becomes "100%25" while "%41" stays, so escaping an already escaped text again
        // changes nothing.
        if (c == '%' && !startsEscape(text, i))
            appendEscaped(out, c);
        else if (mustEscapeInUrlText(c))
            appendEscaped(out, c);
        else
            out += static_cast<char>(c);
    }
    return out;
}

std::string escapeParameterValue(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if (isUnreserved(c))
            out += ch;
        else
            appendEscaped(out, c);
    }
    return out;
}

std::optional<std::string> unescape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (!startsEscape(text, i))
            return std::nullopt;
        // For "%C3" this is 12 * 16 + 3 = 195; the loop's own step then passes the second digit.
        out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
        i += 2;
    }
    // Checked after all decoding, since one character may span several escapes: "%C3%A9" is valid,
    // "%C3" alone is not.
    if (!isValidUtf8(out))
        return std::nullopt;
    return out;
}

} // namespace kit::url
