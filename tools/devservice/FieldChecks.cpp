/*
 * Judges and normalises submitted text without keeping any state besides one compiled pattern. The
 * mail check and the mail search share that pattern: the check needs it to cover the whole text,
 * the search takes the first hit inside it.
 */
#include "tools/devservice/FieldChecks.h"

#include "kit/foundation/Text.h"

#include <algorithm>
#include <cctype>
#include <regex>

namespace devservice {

namespace {

const std::regex& mailPattern()
{
    // Compiled once, on the first call, since building a regex costs far more than using it. The
    // last label must be 2 to 6 letters.
    static const std::regex pattern(R"(\b([a-zA-Z0-9%_.+\-]+)@([a-zA-Z0-9.\-]+?\.[a-zA-Z]{2,6})\b)");
    return pattern;
}

} // namespace

bool isMobileNumber(std::string_view text)
{
    // The parameter is an unsigned char because isdigit is undefined for negative values, which
    // bytes of UTF-8 text can be as plain char.
    return text.size() == 11 && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

bool isMailAddress(std::string_view text)
{
    return std::regex_match(text.begin(), text.end(), mailPattern());
}

std::optional<std::string> findMailAddress(std::string_view text)
{
    std::match_results<std::string_view::const_iterator> match;
    if (!std::regex_search(text.begin(), text.end(), match, mailPattern()))
        return std::nullopt;
    return trimmedLowerCase(match.str());
}

bool isValidPassword(std::string_view text)
{
    return text.size() >= 6 && text.size() <= 20
        && std::all_of(text.begin(), text.end(), [](unsigned char c) { return c < 0x80 && std::isalnum(c); });
}

// Counts from lead bytes without decoding, so the input is taken to be valid UTF-8. An "a", an "é"
// and an emoji of four bytes give 1 + 1 + 2 = 4.
size_t utf16Length(std::string_view utf8)
{
    size_t length = 0;
    for (unsigned char c : utf8) {
        if ((c & 0xc0) != 0x80)
            ++length;   // A character's first byte.
        if ((c & 0xf8) == 0xf0)
            ++length;   // Beyond the basic plane: a surrogate pair.
    }
    return length;
}

std::string trimmedLowerCase(std::string_view text)
{
    auto isBlank = [](unsigned char c) { return std::isspace(c) != 0; };
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return kit::text::toLowerAscii(text);
}

} // namespace devservice
