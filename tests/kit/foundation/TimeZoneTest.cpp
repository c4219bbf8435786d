/*
 * Checks the conversion between instants, counted in seconds since 1970 UTC, and calendar
 * components, in UTC and in a zone set for the whole process. Because that zone is shared state,
 * the fixture puts the system zone back after each of its tests. The formatter is tested here as
 * well, since its output follows the process zone.
 */
#include "kit/foundation/TimeZone.h"

#include "kit/foundation/DateFormatter.h"
#include "kit/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <array>

using kit::Date;
using kit::DateComponents;
using kit::TimeZone;

namespace {

class TimeZoneTest : public testing::Test {
protected:
    // Runs even when an ASSERT ends a test early, so a zone set there does not leak into the next
    // test.
    ~TimeZoneTest() override { TimeZone::resetProcessZone(); }
};

void expectComponents(const DateComponents& c, std::array<int, 7> expected)
{
    // Weekdays run from 1 for Sunday to 7 for Saturday. The parentheses around the array keep the
    // macro from splitting its arguments at the commas inside the braces.
    EXPECT_EQ((std::array { c.year, c.month, c.day, c.hour, c.minute, c.second, c.weekday }), expected);
}

} // namespace

TEST_F(TimeZoneTest, componentsInTheProcessZoneAndInUtc)
{
    const Date instant(1798315200.75); // 2026-12-26 20:00:00.75 UTC.
    expectComponents(TimeZone::utc().components(instant), { 2026, 12, 26, 20, 0, 0, 7 });
    ASSERT_TRUE(TimeZone::setProcessZone("Asia/Shanghai"));
    // Eight hours ahead, 20:00 becomes 04:00 on the next day, so the day and the weekday move too,
    // from Saturday to Sunday.
    expectComponents(TimeZone::process().components(instant), { 2026, 12, 27, 4, 0, 0, 1 });
    EXPECT_EQ(TimeZone::process().secondsFromGMT(instant), 8 * 3600);
    ASSERT_TRUE(TimeZone::setProcessZone("America/New_York"));
    expectComponents(TimeZone::process().components(instant), { 2026, 12, 26, 15, 0, 0, 7 });
    EXPECT_EQ(TimeZone::process().secondsFromGMT(instant), -5 * 3600);
    // The offset belongs to the instant, not to the zone alone: New York is on daylight time in
    // July.
    EXPECT_EQ(TimeZone::process().secondsFromGMT(Date(1783179045)), -4 * 3600); // July.
    // Times before 1970 round down, not toward zero: -0.5 falls in second -1, which is 23:59:59 on
    // the last day of 1969.
    expectComponents(TimeZone::utc().components(Date(-0.5)), { 1969, 12, 31, 23, 59, 59, 4 });
}

TEST_F(TimeZoneTest, datesFromComponentsCarryOverLikeTheCalendar)
{
    ASSERT_TRUE(TimeZone::setProcessZone("Asia/Shanghai"));
    DateComponents components { 2026, 1, 1, 8, 0, 0 };
    EXPECT_EQ(TimeZone::process().date(components), Date(1767225600));
    components = { 2025, 13, 1, 0, 0, 0 }; // Month 13 is January of the next year.
    EXPECT_EQ(TimeZone::utc().date(components), Date(1767225600));
    // The year fits in an int, yet the conversion reports no date instead of returning a wrong
    // one.
    components.year = 2'000'000'000;
    EXPECT_EQ(TimeZone::utc().date(components), std::nullopt);
}

TEST_F(TimeZoneTest, unknownOrUnsafeNamesLeaveTheZoneAlone)
{
    ASSERT_TRUE(TimeZone::setProcessZone("Asia/Shanghai"));
    // A path is refused even where it would lead to a real zone: "UTC" is accepted below, but not
    // by its full path or through "..".
    for (const char* name : { "", "Not/AZone", "../../../etc/passwd", "/usr/share/zoneinfo/UTC", "Asia/../UTC" }) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(TimeZone::setProcessZone(name));
        EXPECT_EQ(TimeZone::processZoneName(), "Asia/Shanghai");
    }
    EXPECT_TRUE(TimeZone::setProcessZone("UTC"));
    EXPECT_EQ(TimeZone::process().secondsFromGMT(Date(1767225600)), 0);
}

TEST_F(TimeZoneTest, resetReturnsToTheSystemZone)
{
    // One formatter serves the whole test, so it must look up the process zone at each call and
    // not keep the one it was built under.
    kit::DateFormatter formatter("yyyy-MM-dd HH:mm");
    const std::string systemName = TimeZone::processZoneName();
    const std::string systemText = formatter.stringFromDate(Date(1767225600));
    // The zone set here has to differ from the system's, or the text would not change.
    ASSERT_TRUE(TimeZone::setProcessZone(systemName == "Asia/Tokyo" ? "Europe/Paris" : "Asia/Tokyo"));
    EXPECT_NE(formatter.stringFromDate(Date(1767225600)), systemText);
    TimeZone::resetProcessZone();
    EXPECT_EQ(formatter.stringFromDate(Date(1767225600)), systemText);
    EXPECT_EQ(TimeZone::processZoneName(), systemName);
}

TEST(Date, nowIsTheWallTimeOfTheProcessClock)
{
    kit::testing::PlatformReset platform;
    // The test clock stands at 1767225600 and moves only when advanced, so both calls to now()
    // below give exactly 1.5 seconds more.
    platform.clock->advance(1.5);
    EXPECT_EQ(Date::now(), Date(1767225601.5));
    EXPECT_EQ(Date::now().timeIntervalSince(Date(1767225600)), 1.5);
}
