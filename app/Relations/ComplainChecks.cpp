/*
 * Checks a filled-in complaint form and names the first thing wrong with it. firstFailure walks
 * through the fields in a fixed order and returns at once with a text key; for the formats it
 * calls validateRegular, which picks the matcher for the type. The matchers are built from small
 * character tests and keep no state between calls.
 */
#include "Relations/ComplainChecks.h"

#include <algorithm>

namespace zelmora {

namespace {

// These indices into the details count from 0, so 3 is the fourth field; they must follow the
// order in which the form fills the list.
constexpr size_t kQQDetail = 3;
constexpr size_t kEmailDetail = 4;
constexpr size_t kPhoneDetail = 5;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// An empty text passes, so the callers check the length themselves.
bool allDigits(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), isDigit);
}

// "\d{n}-\d{m}"
bool isDigitsDashDigits(std::string_view text, size_t before, size_t after)
{
    // The size is compared first, which keeps text[before] in range. For 4 and 7 the text must
    // have 12 characters with the dash at index 4.
    return text.size() == before + 1 + after && text[before] == '-' && allDigits(text.substr(0, before))
        && allDigits(text.substr(before + 1));
}

// A word character: a letter, digit or "_", and any character beyond ASCII (letters of other scripts).
bool isWord(char c)
{
    // Plain char may be signed, and bytes beyond ASCII would then be negative; the cast makes the
    // comparison with 0x80 hold.
    auto byte = static_cast<unsigned char>(c);
    return byte >= 0x80 || isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// "\w+([S]\w+)*" with S the separators: word runs joined by single separators. `dots` counts the
// "." separators.
bool isWordRuns(std::string_view text, std::string_view separators, size_t* dots = nullptr)
{
    bool afterWord = false;
    for (char c : text) {
        if (isWord(c)) {
            afterWord = true;
            continue;
        }
        // A separator must follow a word character, so a leading one or two in a row fail: "a.b"
        // passes, ".a" and "a..b" do not.
        if (!afterWord || separators.find(c) == std::string_view::npos)
            return false;
        if (dots && c == '.')
            ++*dots;
        afterWord = false;
    }
    // False for an empty text and for one that ends in a separator, such as "a.".
    return afterWord;
}

} // namespace

size_t ComplainChecks::textLength(std::string_view text)
{
    size_t units = 0;
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        // Continuation bytes have the top bits 10 and are skipped, so each character counts once,
        // at its lead byte. "A" plus one four-byte character is five bytes and counts 1 + 2 = 3.
        if ((byte & 0xC0) != 0x80)
            units += byte >= 0xF0 ? 2 : 1; // Four-byte characters lie outside the basic plane.
    }
    return units;
}

// "\d{4}-\d{7}|\d{3}-\d{8}|\d{8,11}"
bool ComplainChecks::isTelephone(std::string_view text)
{
    if (isDigitsDashDigits(text, 4, 7) || isDigitsDashDigits(text, 3, 8))
        return true;
    return text.size() >= 8 && text.size() <= 11 && allDigits(text);
}

// "[1-9][0-9]{4,10}"
bool ComplainChecks::isQQ(std::string_view text)
{
    // The length test also guards front(), which must not be called on an empty text.
    return text.size() >= 5 && text.size() <= 11 && text.front() != '0' && allDigits(text);
}

// "\w+([-+.]\w+)*@\w+([-.]\w+)*\.\w+([-.]\w+)*"
bool ComplainChecks::isEmail(std::string_view text)
{
    auto at = text.find('@');
    if (at == std::string_view::npos)
        return false;
    size_t dots = 0;
    // One dot anywhere after the "@" is enough, as isWordRuns already demands a word on both sides
    // of it: "a@b-c.d" passes, "a@b" fails. A second "@" fails too, being no separator.
    return isWordRuns(text.substr(0, at), "-+.") && isWordRuns(text.substr(at + 1), "-.", &dots) && dots > 0;
}

bool ComplainChecks::validateRegular(std::string_view text, int type)
{
    switch (type) {
    case kEmail:
        return isEmail(text);
    case kTelephone:
        return isTelephone(text);
    case kQQ:
        return isQQ(text);
    // An unknown type counts as a mismatch.
    default:
        return false;
    }
}

std::optional<std::string> ComplainChecks::firstFailure(const ComplainForm& form)
{
    // A field beyond the end of the list reads as empty and so as not filled in.
    auto detail = [&](size_t index) { return index < form.details.size() ? form.details[index] : std::string(); };
    auto failsWhenFilled = [&](size_t index, int type) {
        auto value = detail(index);
        return !value.empty() && !validateRegular(value, type);
    };
    if (!form.isAgree)
        return kAgreementKey;
    if (!form.isSelectReason)
        return "complain_error_reason";
    if (form.statement.empty())
        return "complain_error_statement";
    // The minimum is in UTF-16 units, so ten four-byte characters reach 20.
    if (textLength(form.statement) < kStatementMinimum)
        return "complain_error_statement_count";
    if (form.phone.empty())
        return "complain_error_phone";
    if (!validateRegular(form.phone, kTelephone))
        return "complain_error_phone_format";
    if (failsWhenFilled(kQQDetail, kQQ))
        return "complain_error_qq_format";
    if (failsWhenFilled(kEmailDetail, kEmail))
        return "complain_error_email_format";
    if (failsWhenFilled(kPhoneDetail, kTelephone))
        return "complain_error_phone_format";
    return std::nullopt;
}

} // namespace zelmora
