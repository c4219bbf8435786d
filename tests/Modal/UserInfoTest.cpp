/*
 * Checks the texts and derived values that a member record offers for display: distance,
 * direction, age, joined summaries, services, dates and the lock flag. Most tests fill one record,
 * change a field or two per table row and compare the resulting text. Unknown input is the
 * recurring theme, since codes, numbers and dates may be missing or malformed and must then give
 * an empty or neutral text. All tests run on the shared fixture, and the age test also fixes
 * today's date.
 */
#include "tests/Common/ShareDataFixture.h"

#include "Modal/UserInfo.h"

#include <limits>

using namespace zelmora;
using MemberTexts = zelmora::testing::ShareDataFixture;

TEST_F(MemberTexts, distanceTextsAtTheirBoundaries)
{
    struct Case {
        float distance;
        const char* desc;
        const char* simple;
        const char* withDirection;
        const char* real;
    };
    // The first three texts cut to tenths of a kilometre and show at least 500 m: 3.26 gives 32
    // tenths, so 3200 m. The last one keeps more detail, 450 m for 0.45, and rounds to 3.3 km.
    // Above 100 tenths all four switch to kilometres. 123.45f is stored slightly below 123.45,
    // hence 123.4.
    const Case cases[] = {
        { -1.0f, "Distance unknown", "", "Distance unknown", "Distance unknown" },
        { 0.0f, "Distance unknown", "", "North 500 m", "Distance unknown" }, // 0 is shown with a direction.
        { 0.45f, "500 m away", "500 m", "North 500 m", "450 m" },
        { 0.5f, "500 m away", "500 m", "North 500 m", "500 m" },
        { 0.99f, "900 m away", "900 m", "North 900 m", "990 m" },
        { 3.26f, "3200 m away", "3200 m", "North 3200 m", "3.3 km" },
        { 10.05f, "10000 m away", "10000 m", "North 10000 m", "10.1 km" }, // Tenths 100 are not above 100.
        { 10.1f, "10.1 km away", "10.1 km", "North 10.1 km", "10.1 km" },
        { 123.45f, "123.4 km away", "123.4 km", "North 123.4 km", "123.4 km" },
        // Past the tenths an int counts; a reply's 1e300 arrives as infinity.
        { 1e9f, "1000000000.0 km away", "1000000000.0 km", "North 1000000000.0 km", "1000000000.0 km" },
        { std::numeric_limits<float>::infinity(), "inf km away", "inf km", "North inf km", "inf km" },
    };
    UserInfo member;
    // Code 1 is north, which is where that word in the third text comes from.
    member.direction = "1";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        member.distance = c.distance;
        EXPECT_EQ(member.distanceDesc(), c.desc);
        EXPECT_EQ(member.distanceSimpleDesc(), c.simple);
        EXPECT_EQ(member.distanceAndDirctionDesc(), c.withDirection);
        EXPECT_EQ(member.distanceSimpleRealDesc(), c.real);
    }
}

TEST_F(MemberTexts, directionCodes)
{
    struct Case {
        const char* direction;
        const char* expected;
    };
    // Valid codes run from 0 to 8, and numbers outside give no text. Text that isn't a number
    // reads as 0 and so gives "Here", while the empty text is caught earlier and stays empty.
    const Case cases[] = { { "", "" }, { "0", "Here" }, { "8", "Northwest" }, { "9", "" }, { "-1", "" }, { "x", "Here" } };
    UserInfo member;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.direction);
        member.direction = c.direction;
        EXPECT_EQ(member.directionDesc(), c.expected);
    }
}

TEST_F(MemberTexts, ageFromBirthdayAndBirthYear)
{
    struct Case {
        const char* birthday;
        const char* year;
        uint32_t before;
        uint32_t expected;
    };
    // The age is the difference of the years, less one if the birthday is still to come: 2026 -
    // 1990 = 36, but 35 for someone born on 15 March. A birthday that falls today already counts.
    const Case cases[] = {
        { "0315", "1990", 0, 35 }, // The birthday is tomorrow.
        { "0314", "1990", 0, 36 },
        { "0101", "2000", 0, 26 },
        { "1231", "2000", 0, 25 },
        { "0315", "", 40, 0 },     // An unknown birth year is an unknown age, not this year.
        { "0315", "abc", 40, 0 },
        { "", "1990", 40, 40 },    // No birthday leaves the age as it was.
        { "0101", "2030", 40, 0 }, // A year ahead of today gives no age, not a huge one.
    };
    setNow(2026, 3, 14);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.birthday) + "/" + c.year);
        UserInfo member;
        member.birthday = c.birthday;
        member.birthday_year = c.year;
        // An earlier age is set so that "left as it was" and "set to 0" can be told apart.
        member.age = c.before;
        member.generateAge();
        EXPECT_EQ(member.age, c.expected);
    }
}

TEST_F(MemberTexts, quickDescriptionLayouts)
{
    // One record with every value known, so each layout shows its full form. Only the age changes
    // between rows.
    UserInfo member;
    member.age = 28;
    member.marriage = "1";
    member.degree = "40";
    member.height = 168;
    member.location = "11";
    member.subLocation = "1105";
    member.salary = "30";
    member.house = "3";
    member.extData = "2";
    member.birthday = "0314";
    member.birthday_year = "1998";
    member.zodiac = "12";

    struct Case {
        int layout;
        uint32_t age;
        const char* expected;
    };
    // Layouts 1, 3 and 4 give nothing at all without an age, although other values are known.
    // Layout 8 merely drops it, and the rest of the layouts don't show it. Numbers outside 1 to 9
    // give the empty text.
    const Case cases[] = {
        { 1, 28, "28 years | Single | Bachelor's | 168 cm" },
        { 1, 0, "" },
        { 2, 0, "Beijing Chaoyang | 5k–10k/mo" },
        { 3, 28, "28 years | Single |Beijing Chaoyang | Bachelor's | Owns a home" },
        { 3, 0, "" },
        { 4, 28, "28 years | 168 cm | Beijing Chaoyang" },
        { 4, 0, "" },
        { 5, 0, "Born 1998-03-14 | Pisces | 168 cm" },
        { 6, 0, "Bachelor's | Beijing Chaoyang | Single" },
        { 7, 0, "Bachelor's | 5k–10k/mo" },
        { 8, 28, "28 years | Bachelor's | 5k–10k/mo" },
        { 8, 0, "Bachelor's | 5k–10k/mo" }, // The unknown age is left out.
        { 9, 0, "Owns a home | Has a car" },
        { 0, 28, "" },
        { 10, 28, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.layout) + " age " + std::to_string(c.age));
        member.age = c.age;
        EXPECT_EQ(member.quickDesFor(c.layout), c.expected);
    }
}

// An unknown value leaves no bar behind: "Bachelor's |" reads as a cut line.
TEST_F(MemberTexts, quickDescriptionsLeaveOutUnknownValuesWithTheirBars)
{
    // Marriage, salary, house and extData stay unset here; these are the gaps that the rows run
    // into.
    UserInfo member;
    member.age = 28;
    member.degree = "40";
    member.height = 168;
    member.location = "11";
    member.subLocation = "1105";
    struct Case {
        int layout;
        const char* expected;
    };
    const Case cases[] = {
        { 7, "Bachelor's" },                               // No income.
        { 2, "Beijing Chaoyang" },                         // No income at the end.
        { 6, "Bachelor's | Beijing Chaoyang" },            // No marriage.
        { 3, "28 years | Beijing Chaoyang | Bachelor's" }, // Two of five missing.
        { 9, "" },                                         // Nothing known.
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        EXPECT_EQ(member.quickDesFor(c.layout), c.expected);
    }
    // An empty entry is dropped at either end too, so a single known value stands without any bar.
    EXPECT_EQ(UserInfo::joinDescriptions({ "", "Single", "" }), "Single");
}

TEST_F(MemberTexts, codedAndBirthdayTextsWithMissingValues)
{
    UserInfo member;
    member.location = "44";
    // The region code is known but the district code isn't, so the region is shown alone.
    member.subLocation = "9999";
    member.degree = "77";
    EXPECT_EQ(member.wholeLocationDescription(), "Guangdong");
    EXPECT_EQ(member.locationDescription(), "Guangdong");
    EXPECT_EQ(member.eduDescription(), "");
    EXPECT_EQ(member.ageDescription(), "");
    EXPECT_EQ(member.heightDescription(), "");
    member.age = 39;
    // A height of 0 means unknown.
    member.height = 0;
    EXPECT_EQ(member.quickDesFor(4), "39 years | Guangdong"); // No "0 cm" between them.

    member.birthday_year = "1990";
    // A birthday needs more than the two characters of the month; with less, no date is shown even
    // though the year is known.
    for (const char* birthday : { "", "03" }) {
        member.birthday = birthday;
        EXPECT_EQ(member.bornDescription(), "");
        EXPECT_EQ(member.birthDesc(), "");
    }
    member.birthday = "314";
    EXPECT_EQ(member.birthDesc(), "1990-31-4");
}

TEST_F(MemberTexts, sexAndServices)
{
    UserInfo member;
    // With no sex set, isMan says true while sexDesc gives no value, so isMan alone can't tell a
    // man from an unknown.
    EXPECT_TRUE(member.isMan());
    EXPECT_EQ(member.sexDesc(), std::nullopt);
    member.sex = "f";
    EXPECT_FALSE(member.isMan());
    EXPECT_EQ(member.sexDesc(), "Female");
    member.sex = "m";
    EXPECT_EQ(member.sexDesc(), "Male");

    // Service codes may arrive as numbers or as text, mixed with entries that are neither.
    member.arrayService = kit::parseJson(R"([40,"85",null,{"a":1},"x"])").value();
    struct Case {
        int low, high;
        bool expected;
    };
    // Both ends of the range count: 41 to 85 finds 85, and 41 to 84 finds nothing.
    const Case cases[] = { { 40, 40, true }, { 85, 85, true }, { 41, 41, false }, { 0, 0, true }, // "x" reads as 0.
        { 41, 84, false }, { 41, 85, true }, { 86, 999, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.low) + "-" + std::to_string(c.high));
        EXPECT_EQ(member.hasServiceFrom(c.low, c.high), c.expected);
        if (c.low == c.high) {
            // A single code has to give the same answer as a range that starts and ends at it.
            EXPECT_EQ(member.hasService(c.low), c.expected);
        }
    }
    // 40 is already in the list and isn't added again, so only 41 makes the five entries six.
    member.addSerVice(40);
    member.addSerVice(41);
    EXPECT_EQ(member.arrayService.size(), 6u);
    EXPECT_TRUE(member.hasService(41));
}

TEST_F(MemberTexts, shortNoteAndDatesAndLocks)
{
    UserInfo member;
    member.shortNote = "Hi&nbsp;<p>I like <b>tea</b> &amp; books</p><br />Bye<br/>&lt;3";
    member.shortNoteUnescapingFromHTML();
    EXPECT_EQ(member.shortNote, "Hi;\nI like tea & books\nBye\n<3");

    member.mostRecentDate = 1773460800; // 2026-03-14 04:00 UTC.
    // The text is eight hours ahead of UTC, so 04:00 reads as 12:00.
    EXPECT_EQ(member.mostRecentDateString(), "03-14 12:00");

    member.msgType = 103;
    member.checkLockInfo();
    EXPECT_FALSE(member.isLocked); // No "wholookme" products.
    // One product under this key is enough to lock, and its contents play no part, as it is left
    // at its defaults.
    shareData().setInterceptProDict({ { "wholookme", { std::make_shared<ProductInfo>() } } });
    member.checkLockInfo();
    EXPECT_TRUE(member.isLocked);
    // The flag is worked out anew on each call, so a type that isn't locked also clears an earlier
    // lock, with the products still in place.
    member.msgType = 105;
    member.checkLockInfo();
    EXPECT_FALSE(member.isLocked);
}
