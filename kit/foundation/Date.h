#pragma once

// A moment in time: seconds since 1970-01-01 00:00:00 UTC, with the sub-second part kept.
// Calendar fields come from kit::TimeZone, texts from kit::DateFormatter.

#include <compare>

namespace kit {

class Date {
public:
    constexpr Date() = default;
    constexpr explicit Date(double secondsSince1970) : m_seconds(secondsSince1970) { }

    // The wall time of kit::Clock, so a test's manual clock decides what "now" is.
    static Date now();

    constexpr double timeIntervalSince1970() const { return m_seconds; }
    constexpr double timeIntervalSince(Date other) const { return m_seconds - other.m_seconds; }
    constexpr Date addingTimeInterval(double seconds) const { return Date(m_seconds + seconds); }

    constexpr auto operator<=>(const Date&) const = default;

private:
    double m_seconds = 0;
};

} // namespace kit
