#pragma once

// Dates to texts and back with the platform's pattern letters, in the process zone or in UTC:
//   yyyy  year (yy: its last two digits)     MM  month      dd  day of the month
//   YYYY  week-based year (YY: two digits)   HH  hour 0-23  hh  hour 1-12 (no am/pm marker)
//   mm    minute                             ss  second
// One letter prints without padding ("M" gives "3"); text inside single quotes, and every other
// character, is copied as it is.
//
// The week-based year follows the platform's formatter in a US locale: weeks start on Sunday and
// week 1 is the week holding January 1st, so the last days of December can belong to the next
// year: 2026-12-27 (a Sunday) formats as "YYYY" 2027 and as "YYYY-MM-dd" "2027-12-27".
//
// Parsing takes the whole text or fails (no date). Numbers may have fewer digits than the pattern
// shows ("2026-3-5" reads with "yyyy-MM-dd") unless two number fields touch, then each takes
// exactly its width. Fields out of range ("2026-02-30", "24:00") fail. Missing fields default to
// 1970-01-01 00:00:00. A two-digit year lands within 80 years before and 20 years after now.
// A text with a week-based year reads back as the day that formats as that text (2027-12-27
// with "YYYY-MM-dd" is 2026-12-27), where the platform answers the first day of that week-based
// year whatever the month and day say.

#include "kit/foundation/Date.h"
#include "kit/foundation/TimeZone.h"

#include <optional>
#include <string>
#include <string_view>

namespace kit {

class DateFormatter {
public:
    explicit DateFormatter(std::string dateFormat, TimeZone timeZone = TimeZone::process())
        : m_dateFormat(std::move(dateFormat)), m_timeZone(timeZone) { }

    const std::string& dateFormat() const { return m_dateFormat; }
    void setDateFormat(std::string dateFormat) { m_dateFormat = std::move(dateFormat); }
    TimeZone timeZone() const { return m_timeZone; }
    void setTimeZone(TimeZone timeZone) { m_timeZone = timeZone; }

    std::string stringFromDate(Date date) const;
    std::optional<Date> dateFromString(std::string_view text) const;

private:
    std::string m_dateFormat;
    TimeZone m_timeZone;
};

} // namespace kit
