/*
 * Checks that a time text with its own offset and one without both become seconds since 1970, and
 * that other input gives the default.
 */
#include "Extends/NSDictionary+Additions.h"

#include "kit/foundation/TimeZone.h"
#include "kit/foundation/Value.h"

#include <gtest/gtest.h>

namespace zelmora {
namespace {

TEST(NSDictionaryTimeValue, readsBothFormsAndGivesTheDefaultOtherwise)
{
    ASSERT_TRUE(kit::TimeZone::setProcessZone("Asia/Shanghai"));
    struct Case {
        const char* json;
        int32_t expected;
    };
    // 10:20:30 at +0800 is 02:20:30 UTC, so the first three rows name one moment. A date without a
    // time is not accepted.
    const Case cases[] = {
        { R"({"t":"Tue Mar 03 10:20:30 +0800 2026"})", 1772504430 },
        { R"({"t":"Tue Mar 03 02:20:30 +0000 2026"})", 1772504430 }, // The offset is honoured.
        { R"({"t":"2026-03-03 10:20:30"})", 1772504430 },            // The process zone.
        { R"({"t":"2026-03-03"})", -1 },
        { R"({"t":""})", -1 },
        { R"({"t":null})", -1 },
        { R"({})", -1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(getTimeValueForKey(kit::parseJson(c.json).value(), "t", -1), c.expected);
    }
    // The zone belongs to the whole process, so later tests would inherit it.
    kit::TimeZone::resetProcessZone();
}

} // namespace
} // namespace zelmora
