/*
 * Splits the date pattern into tokens, each a run of one field letter or some literal text, and
 * walks that list in both directions. Formatting turns the date into calendar components in the
 * formatter's zone and prints them token by token. Parsing moves one scanner over the text and
 * collects raw numbers; once the tokens and the text are both used up, the year and hour are
 * settled and the ranges checked. Both directions share the week-based year rule, so such texts
 * read back to the day they came from.
 */
#include "kit/foundation/DateFormatter.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace kit {

namespace {

// A run of one pattern letter, or literal text when `letter` is 0.
struct Token {
    char letter = 0;
    int count = 0;
    std::string literal;
};

bool isFieldLetter(char c)
{
    // strchr() also finds the zero that ends its list, so a zero character is ruled out first.
    return c && std::strchr("yYMdHhms", c);
}

// Reads the literal at `i` (a quoted run, '' for a quote, or one character); returns the index after it.
std::size_t readLiteral(std::string_view pattern, std::size_t i, std::string& into)
{
    if (pattern[i] != '\'') {
        into += pattern[i];
        return i + 1;
    }
    if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {
        into += '\'';
        return i + 2;
    }
    // Without a closing quote the literal runs to the end of the pattern; the two min() calls keep
    // the indexes inside it.
    std::size_t close = std::min(pattern.find('\'', i + 1), pattern.size());
    into += pattern.substr(i + 1, close - i - 1);
    return std::min(close + 1, pattern.size());
}

std::vector<Token> tokenize(std::string_view pattern)
{
    std::vector<Token> tokens;
    for (std::size_t i = 0; i < pattern.size();) {
        char letter = pattern[i];
        if (isFieldLetter(letter)) {
            std::size_t end = pattern.find_first_not_of(letter, i);
            end = end == std::string_view::npos ? pattern.size() : end;
            tokens.push_back({ letter, static_cast<int>(end - i), {} });
            i = end;
            continue;
        }
        // Neighbouring literals join into one token: "yyyy-MM" gives y with count 4, the literal
        // "-", then M with count 2.
        if (tokens.empty() || tokens.back().letter != 0)
            tokens.push_back({});
        i = readLiteral(pattern, i, tokens.back().literal);
    }
    return tokens;
}

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's days_from_civil).
long long daysFromCivil(long long year, int month, int day)
{
    // Years are counted from March here, which puts the leap day at the end of the year.
    year -= month <= 2;
    // Division truncates toward zero, so negative years are shifted first: year -1 must fall in
    // era -1, not 0.
    long long era = (year >= 0 ? year : year - 399) / 400;
    long long yearOfEra = year - era * 400;
    // Months count from March as 0, and the fraction yields the days before each: April gives (153
    // + 2) / 5 = 31.
    long long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // For 1970-01-01 the year is 1969, the era 4 and the day of the era 135080, so 584388 + 135080
    // - 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}

// 0 is Sunday; 1970-01-01 was a Thursday.
int weekdayIndex(int year, int month, int day)
{
    // The second modulo keeps days before 1970 in range: 1969-12-27 is day -5, which gives -1,
    // then 6, a Saturday.
    return static_cast<int>(((daysFromCivil(year, month, day) + 4) % 7 + 7) % 7);
}

// The month must be 1 to 12, as it indexes the table; resolve() checks that before parsing gets
// here.
int daysInMonth(int year, int month)
{
    static constexpr int days[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

// Week 1 is the Sunday-to-Saturday week holding January 1st, so the days of December from that
// Sunday on belong to the next week-based year; January never belongs to the one before.
int weekBasedYear(int year, int month, int day)
{
    if (month != 12)
        return year;
    int nextNewYear = weekdayIndex(year + 1, 1, 1);
    // 2027-01-01 is a Friday (5), so December days after the 26th of 2026 count as 2027. When
    // January 1st is a Sunday, its week takes no day from December.
    return nextNewYear != 0 && day > 31 - nextNewYear ? year + 1 : year;
}

// The width counts digits without the sign, so -5 at width 2 gives "-05"; longer numbers are not
// cut.
std::string padded(long long value, int width)
{
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (digits.size() < static_cast<std::size_t>(width))
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    return value < 0 ? "-" + digits : digits;
}

std::string formatYear(int year, int count)
{
    // Adding 100 before the second modulo keeps the two digits positive for years below zero: -1
    // gives 99.
    return count == 2 ? padded((year % 100 + 100) % 100, 2) : padded(year, count);
}

std::string formatField(const Token& token, const DateComponents& c)
{
    switch (token.letter) {
    case 'y': return formatYear(c.year, token.count);
    case 'Y': return formatYear(weekBasedYear(c.year, c.month, c.day), token.count);
    case 'M': return padded(c.month, token.count);
    case 'd': return padded(c.day, token.count);
    case 'H': return padded(c.hour, token.count);
    // Hours 0 and 12 both print as 12, and 13 prints as 1.
    case 'h': return padded(c.hour % 12 == 0 ? 12 : c.hour % 12, token.count);
    case 'm': return padded(c.minute, token.count);
    case 's': return padded(c.second, token.count);
    }
    return token.literal;
}

// Both kinds of year and the 12-hour value stay apart from the components because they are settled
// after the whole text is read. An empty optional means the pattern had no such field.
struct ParsedFields {
    std::optional<int> year;
    std::optional<int> weekYear;
    std::optional<int> hour12;
    DateComponents components;
};

struct Number {
    int value = 0;
    int digits = 0;
};

class Scanner {
public:
    explicit Scanner(std::string_view text) : m_text(text) { }
    bool atEnd() const { return m_position == m_text.size(); }

    bool literal(std::string_view expected)
    {
        if (m_text.substr(m_position, expected.size()) != expected)
            return false;
        m_position += expected.size();
        return true;
    }

    std::optional<Number> number(int minimumDigits, int maximumDigits)
    {
        Number number;
        // The cast matters: isdigit() is undefined for negative values, which a plain char can
        // hold for non-ASCII bytes.
        while (number.digits < maximumDigits && m_position < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[m_position]))) {
            number.value = number.value * 10 + (m_text[m_position++] - '0');
            ++number.digits;
        }
        return number.digits >= minimumDigits ? std::optional(number) : std::nullopt;
    }

private:
    std::string_view m_text;
    std::size_t m_position = 0;
};

// Within 80 years before and 20 years after the current year.
int expandTwoDigitYear(int twoDigits)
{
    int start = TimeZone::utc().components(Date::now()).year - 80;
    // With 2026 as the current year, start is 1946: 50 gives 1950, while 30 gives 1930, which is
    // too early and becomes 2030.
    int year = start - start % 100 + twoDigits;
    return year < start ? year + 100 : year;
}

void storeField(const Token& token, Number number, ParsedFields& fields)
{
    // Expansion needs two letters in the pattern and two digits in the text, so "yy" reads "2026"
    // as the year 2026.
    bool twoDigitYear = token.count == 2 && number.digits == 2;
    int year = twoDigitYear ? expandTwoDigitYear(number.value) : number.value;
    DateComponents& c = fields.components;
    switch (token.letter) {
    case 'y': fields.year = year; break;
    case 'Y': fields.weekYear = year; break;
    case 'M': c.month = number.value; break;
    case 'd': c.day = number.value; break;
    case 'H': c.hour = number.value; break;
    case 'h': fields.hour12 = number.value; break;
    case 'm': c.minute = number.value; break;
    case 's': c.second = number.value; break;
    }
}

// Number fields that touch each other take exactly their width; otherwise any count of digits.
bool parseToken(const std::vector<Token>& tokens, std::size_t i, Scanner& scanner, ParsedFields& fields)
{
    const Token& token = tokens[i];
    if (token.letter == 0)
        return scanner.literal(token.literal);
    bool touchesNext = i + 1 < tokens.size() && tokens[i + 1].letter != 0;
    // "yyyyMMdd" has no separators, so the width alone tells where the year in "20260305" ends.
    // The limit of nine digits keeps a free-standing number within an int.
    auto number = touchesNext ? scanner.number(token.count, token.count) : scanner.number(1, 9);
    if (!number)
        return false;
    storeField(token, *number, fields);
    return true;
}

// The calendar year whose day formats with the given week-based year.
std::optional<int> yearOfWeekBasedYear(int weekYear, int month, int day)
{
    // For 2027-12-27, the year 2027 is tried first, but that day belongs to 2028; 2026 then
    // matches. Some texts match neither: 2027-12-26 falls in 2028 or 2026, so it has no date.
    for (int year : { weekYear, weekYear - 1 }) {
        if (day <= daysInMonth(year, month) && weekBasedYear(year, month, day) == weekYear)
            return year;
    }
    return std::nullopt;
}

bool inRange(int value, int low, int high)
{
    return value >= low && value <= high;
}

std::optional<int> resolveYear(const ParsedFields& fields, int month, int day)
{
    // A calendar year wins over a week-based one when the pattern has both.
    if (fields.year)
        return fields.year;
    if (fields.weekYear)
        return yearOfWeekBasedYear(*fields.weekYear, month, day);
    return 1970;
}

std::optional<int> resolveHour(const ParsedFields& fields)
{
    if (!fields.hour12)
        return fields.components.hour;
    if (!inRange(*fields.hour12, 1, 12))
        return std::nullopt;
    return *fields.hour12 % 12; // No am/pm marker: the morning.
}

std::optional<DateComponents> resolve(const ParsedFields& fields)
{
    DateComponents c = fields.components;
    // Checked before the year is resolved, because the month indexes the table in daysInMonth(). A
    // day such as February 30th passes here and fails below, once the year is known.
    if (!inRange(c.month, 1, 12) || !inRange(c.day, 1, 31))
        return std::nullopt;
    auto year = resolveYear(fields, c.month, c.day);
    auto hour = resolveHour(fields);
    if (!year || !hour)
        return std::nullopt;
    c.year = *year;
    c.hour = *hour;
    bool valid = c.day <= daysInMonth(c.year, c.month) && inRange(c.hour, 0, 23) && inRange(c.minute, 0, 59)
        && inRange(c.second, 0, 59);
    return valid ? std::optional(c) : std::nullopt;
}

} // namespace

std::string DateFormatter::stringFromDate(Date date) const
{
    DateComponents components = m_timeZone.components(date);
    std::string result;
    for (const Token& token : tokenize(m_dateFormat))
        result += formatField(token, components);
    return result;
}

std::optional<Date> DateFormatter::dateFromString(std::string_view text) const
{
    auto tokens = tokenize(m_dateFormat);
    Scanner scanner(text);
    ParsedFields fields;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (!parseToken(tokens, i, scanner, fields))
            return std::nullopt;
    }
    // Text left over after the last token fails the parse, so "2026-03-05x" gives no date with
    // "yyyy-MM-dd".
    if (!scanner.atEnd())
        return std::nullopt;
    auto components = resolve(fields);
    return components ? m_timeZone.date(*components) : std::nullopt;
}

} // namespace kit
