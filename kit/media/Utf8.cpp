/*
 * Decodes UTF-8 into code points that remember their bytes: the lead byte gives a length, decodeAt
 * checks and joins that many bytes, and a failure yields U+FFFD for one byte before decoding
 * resumes at the next.
 */
#include "kit/media/Utf8.h"

#include <optional>

namespace kit::media {

namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;

std::size_t sequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    // 0xC0 and 0xC1 could start only overlong forms, and leads above 0xF4 only values past
    // U+10FFFF. Like stray continuation bytes, they get length 0.
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

// Decodes the sequence at `pos` of `length` bytes; answers nothing for an invalid one
// (bad continuation, overlong form, surrogate or beyond U+10FFFF).
std::optional<char32_t> decodeAt(std::string_view text, std::size_t pos, std::size_t length)
{
    static constexpr unsigned char LEAD_MASK[] = { 0, 0x7F, 0x1F, 0x0F, 0x07 };
    static constexpr char32_t MINIMUM[] = { 0, 0, 0x80, 0x800, 0x10000 };
    // For E2 82 AC the value grows from 0x2 to 0x82 to 0x20AC.
    char32_t value = static_cast<unsigned char>(text[pos]) & LEAD_MASK[length];
    for (std::size_t i = 1; i < length; ++i) {
        auto byte = static_cast<unsigned char>(text[pos + i]);
        if ((byte & 0xC0) != 0x80)
            return std::nullopt;
        value = (value << 6) | (byte & 0x3F);
    }
    if (value < MINIMUM[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return std::nullopt;
    return value;
}

} // namespace

std::vector<CodePoint> decodeUtf8(std::string_view text)
{
    std::vector<CodePoint> result;
    result.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        auto length = sequenceLength(static_cast<unsigned char>(text[pos]));
        // The length must be checked here, as decodeAt reads without a bound.
        if (length == 0 || pos + length > text.size()) {
            result.push_back({ REPLACEMENT, pos, 1 });
            ++pos;
            continue;
        }
        auto value = decodeAt(text, pos, length);
        if (!value)
            length = 1; // Resynchronise on the next byte.
        result.push_back({ value.value_or(REPLACEMENT), pos, length });
        pos += length;
    }
    return result;
}

} // namespace kit::media
