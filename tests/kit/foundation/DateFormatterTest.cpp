/*
 * Checks formatting and parsing of dates against fixed instants in UTC, Shanghai and New York.
 * Tables pair a pattern and a zone with the expected text or instant, and a last test sends a year
 * of instants through both directions. The zone is process-wide state: zoneNamed() sets it and the
 * fixture puts it back. Much of the data is about "YYYY", the year that owns the week, which
 * differs from "yyyy" around New Year.
 */
#include "kit/foundation/DateFormatter.h"

#include "kit/testing/TestSupport.h"

#include <gtest/gtest.h>

using kit::Date;
using kit::DateFormatter;
using kit::TimeZone;

namespace {

constexpr double newYear2026 = 1767225600;      // 2026-01-01 00:00:00 UTC, a Thursday.
constexpr double july2026 = 1783179045;         // 2026-07-04 15:30:45 UTC.
constexpr double lateDecember2026 = 1798315200; // 2026-12-26 20:00 UTC: Saturday in New York, Sunday in Shanghai.

// A zone name, or nullptr for UTC.
TimeZone zoneNamed(const char* name)
{
    // UTC rows leave the process zone alone; a named zone stays set until another replaces it or
    // the fixture resets it.
    if (!name)
        return TimeZone::utc();
    EXPECT_TRUE(TimeZone::setProcessZone(name));
    return TimeZone::process();
}

class DateFormatterTest : public testing::Test {
protected:
    // Without this the last zone used here would carry over into later tests of the same process.
    ~DateFormatterTest() override { TimeZone::resetProcessZone(); }
    kit::testing::PlatformReset platform; // Now is 2026-01-01 for two-digit years.
};

const char* shanghai = "Asia/Shanghai";
const char* newYork = "America/New_York";
const char* utc = nullptr;

} // namespace

TEST_F(DateFormatterTest, formatsThePatternsInUseInTwoZones)
{
    struct Case {
        const char* zone;
        double instant;
        const char* pattern;
        const char* expected;
    };
    // Weeks start on Sunday and week 1 is the one holding January 1. 2027-01-01 is a Friday, so
    // its week begins on Sunday 2026-12-27: Shanghai, already on that Sunday, prints "YYYY" as
    // 2027 while New York, still on Saturday, prints 2026. Month and day stay those of the
    // calendar, hence "2027-12-27" for a day in 2026. Fractions of a second are cut, not rounded:
    // 45.999 prints as 45.
    const Case cases[] = {
        { shanghai, newYear2026, "yyyy-MM-dd", "2026-01-01" },
        { shanghai, newYear2026, "yyyy-MM-dd HH:mm", "2026-01-01 08:00" },
        { shanghai, newYear2026, "yyyy-MM-dd HH:mm:ss", "2026-01-01 08:00:00" },
        { shanghai, newYear2026, "yy-MM-dd HH:mm", "26-01-01 08:00" },
        { shanghai, newYear2026, "MM-dd HH:mm", "01-01 08:00" },
        { shanghai, newYear2026, "HH:mm", "08:00" },
        { shanghai, newYear2026, "YYYY", "2026" },
        { newYork, newYear2026, "yyyy-MM-dd HH:mm:ss", "2025-12-31 19:00:00" },
        { newYork, newYear2026, "yy-MM-dd HH:mm", "25-12-31 19:00" },
        { newYork, newYear2026, "yyyy", "2025" },
        { newYork, newYear2026, "YYYY", "2026" },                 // 2025-12-28 on is week 1 of 2026.
        { newYork, newYear2026, "YYYY-MM-dd", "2026-12-31" },
        { shanghai, july2026, "yyyy-MM-dd hh:mm", "2026-07-04 11:30" },
        { newYork, july2026, "MM-dd HH:mm", "07-04 11:30" },      // Summer time: UTC-4.
        { utc, july2026, "yyyy-MM-dd HH:mm:ss", "2026-07-04 15:30:45" },
        { utc, july2026 + 0.999, "ss", "45" },
        { utc, july2026, "M/d H:m:s", "7/4 15:30:45" },
        { shanghai, july2026, "yyyy年M月d日 'at' HH'h'", "2026年7月4日 at 23h" },
        { shanghai, lateDecember2026, "yyyy-MM-dd", "2026-12-27" },
        { shanghai, lateDecember2026, "YYYY", "2027" },
        { shanghai, lateDecember2026, "YYYY-MM-dd", "2027-12-27" },
        { newYork, lateDecember2026, "YYYY-MM-dd", "2026-12-26" },
        { utc, lateDecember2026, "YYYY", "2026" },
        { utc, 1798718400, "YYYY-MM-dd", "2027-12-31" },          // 2026-12-31.
        { utc, 1798804800, "YYYY-MM-dd", "2027-01-01" },          // 2027-01-01.
        { utc, 1672488000, "YYYY-MM-dd", "2022-12-31" },          // 2023 starts on a Sunday.
        { utc, 1609027200, "YYYY", "2021" },                      // Sunday 2020-12-27.
        { utc, 1609027199, "YYYY", "2020" },                      // One second earlier: Saturday.
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.zone ? c.zone : "UTC") << " " << c.pattern);
        DateFormatter formatter(c.pattern, zoneNamed(c.zone));
        EXPECT_EQ(formatter.stringFromDate(Date(c.instant)), c.expected);
    }
}

TEST_F(DateFormatterTest, parsesThePatternsInUseInTwoZones)
{
    struct Case {
        const char* zone;
        const char* pattern;
        const char* text;
        double instant;
    };
    // Fields the pattern lacks come from 1970-01-01 00:00 in the formatter's zone: "08:30" in UTC
    // is 8.5 * 3600 = 30600. With "YYYY" the result is the day that would format to the text, so
    // "2027-12-27" gives 2026-12-27. Separated fields may be short ("3" for March), while
    // adjoining ones are split by pattern width. A 12-hour "12:00" with no half-day mark means
    // midnight: 1767225600 - 8 * 3600 = 1767196800 in Shanghai.
    const Case cases[] = {
        { shanghai, "yyyy-MM-dd HH:mm", "2026-01-01 08:00", newYear2026 },
        { newYork, "yyyy-MM-dd HH:mm:ss", "2025-12-31 19:00:00", newYear2026 },
        { newYork, "yyyy-MM-dd", "2026-07-04", 1783137600 },
        { utc, "yyyy-MM-dd", "2026-07-04", 1783123200 },
        { shanghai, "YYYY-MM-dd", "2027-12-27", 1798300800 },       // Shanghai's 2026-12-27.
        { newYork, "YYYY-MM-dd", "2027-12-27", 1798347600 },        // New York's 2026-12-27.
        { newYork, "YYYY-MM-dd", "2026-12-31", 1767157200 },        // New York's 2025-12-31.
        { utc, "YYYY", "2027", 1798761600 },
        { utc, "HH:mm", "08:30", 30600 },
        { shanghai, "MM-dd HH:mm", "07-04 23:30", 15953400 },       // 1970.
        { utc, "yy-MM-dd HH:mm", "26-01-01 13:00", 1767272400 },
        { utc, "yyyy-MM-dd", "2026-3-5", 1772668800 },
        { utc, "yyyyMMddHHmm", "202601011300", 1767272400 },
        { shanghai, "yyyy-MM-dd hh:mm", "2026-01-01 12:00", 1767196800 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.zone ? c.zone : "UTC") << " " << c.text);
        DateFormatter formatter(c.pattern, zoneNamed(c.zone));
        auto date = formatter.dateFromString(c.text);
        ASSERT_TRUE(date);
        // Compared exactly, as whole seconds have an exact double.
        EXPECT_EQ(date->timeIntervalSince1970(), c.instant);
    }
}

TEST_F(DateFormatterTest, textsThatDoNotReadGiveNoDate)
{
    struct Case {
        const char* pattern;
        const char* text;
    };
    // Values out of range are refused, not carried over: February 30 does not become March 2. The
    // whole text must be used up, so a trailing time or a leading space fails too.
    const Case cases[] = {
        { "yyyy-MM-dd", "2026-02-30" }, { "yyyy-MM-dd", "2026-02-29" }, { "yyyy-MM-dd", "2026-13-01" },
        { "yyyy-MM-dd", "2026-00-10" }, { "yyyy-MM-dd", "2026-01-01 10:00" }, { "yyyy-MM-dd", "2026/01/01" },
        { "yyyy-MM-dd", "" }, { "yyyy-MM-dd", "abcd-01-01" }, { "yyyy-MM-dd", " 2026-01-01" },
        { "HH:mm", "24:00" }, { "HH:mm", "12:60" }, { "hh:mm", "13:00" }, { "yyyyMMdd", "202601" },
        { "YYYY-MM-dd", "2023-12-31" }, // No day formats so: 2023-12-31 is in week 1 of 2024.
        { "yyyy-MM-dd HH:mm:ss", "0" },
    };
    // One formatter serves all rows, which also shows that a new pattern fully replaces the one
    // before.
    DateFormatter formatter("", TimeZone::utc());
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pattern << " " << c.text);
        formatter.setDateFormat(c.pattern);
        EXPECT_FALSE(formatter.dateFromString(c.text));
    }
}

TEST_F(DateFormatterTest, twoDigitYearsFallWithinEightyYearsBeforeAndTwentyAfterNow)
{
    DateFormatter formatter("yy", TimeZone::utc());
    // The result is used without a check, so pass only texts that parse.
    auto yearOf = [&](const char* text) { return formatter.dateFromString(text)->timeIntervalSince1970(); };
    // With now in 2026 the window runs from 1946 to 2045, so "45" and "46" are the two sides of
    // its edge.
    EXPECT_EQ(DateFormatter("yyyy", TimeZone::utc()).stringFromDate(Date(yearOf("45"))), "2045");
    EXPECT_EQ(DateFormatter("yyyy", TimeZone::utc()).stringFromDate(Date(yearOf("46"))), "1946");
}

TEST_F(DateFormatterTest, everyFormattedDayReadsBack)
{
    // A zone with summer time, so that the year crosses both clock changes.
    ASSERT_TRUE(TimeZone::setProcessZone(newYork));
    for (const char* pattern : { "yyyy-MM-dd HH:mm:ss", "YYYY-MM-dd HH:mm:ss" }) {
        DateFormatter formatter(pattern);
        // The step is 28807 seconds, eight hours and seven seconds, so the time of day drifts.
        // Step 955 gives 1793510685, which is 01:24:45 on 2026-11-01, in the hour New York's
        // clocks show twice. It reads back only if the parser takes the earlier, summer-time
        // reading; the later one would be 3600 seconds off. Another start or step may land in the
        // second pass, where the same text cannot give t back.
        for (double t = 1766000000; t < 1800000000; t += 86400 / 3 + 7) { // December to December, at odd hours.
            std::string text = formatter.stringFromDate(Date(t));
            SCOPED_TRACE(text);
            auto date = formatter.dateFromString(text);
            ASSERT_TRUE(date);
            EXPECT_EQ(date->timeIntervalSince1970(), t);
        }
    }
}
