#pragma once

// Time zones and calendar fields (Gregorian calendar).
//
// The system reads dates in two zones: UTC, and the zone of the device, which here is the zone of
// the process. The process zone starts as the system's local zone and can be set by IANA name
// ("Asia/Shanghai", "America/New_York", "UTC"); tests set it.
//
// The process zone lives in the TZ environment variable, so that the C library's localtime_r and
// mktime read the system's tz database for it. Setting it is serialised by a lock; glibc guards
// its zone state with its own lock and never frees an environment string it replaced, so another
// thread converting a date at that moment sees the old zone or the new one, never a mix. Set the
// zone at start-up or at the start of a test, not while other threads format dates.
// UTC conversions never touch the environment.

#include "kit/foundation/Date.h"

#include <optional>
#include <string>
#include <string_view>

namespace kit {

struct DateComponents {
    int year = 1970;
    int month = 1;   // 1 to 12.
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 5; // 1 is Sunday, 7 Saturday, as the platform counts; ignored when making a date.
};

class TimeZone {
public:
    static TimeZone utc();
    // Whatever zone the process is in when the value is used.
    static TimeZone process();

    // False, leaving the zone as it was, for a name the tz database does not know.
    [[nodiscard]] static bool setProcessZone(std::string_view ianaName);
    // Back to the system's local zone.
    static void resetProcessZone();
    static std::string processZoneName();

    bool isUtc() const { return m_utc; }
    long secondsFromGMT(Date date) const;
    DateComponents components(Date date) const;
    // The first second of the given wall-clock time; fields out of range carry over (month 13 is
    // January of the next year). A wall time skipped by a daylight-saving change reads as the
    // C library's mktime resolves it. None when the date cannot be represented.
    std::optional<Date> date(const DateComponents& components) const;

private:
    explicit TimeZone(bool utc) : m_utc(utc) { }
    bool m_utc;
};

} // namespace kit
