/*
 * Pins the query endings with which a greeting is resent: the bought type picks the payment part,
 * a purchase failing with "-91" adds &delay=1, and other errors give no ending.
 */
#include "Parent/FateRetrySuffix.h"

#include <gtest/gtest.h>

using zelmora::FateRetrySuffix;

TEST(FateRetrySuffix, namesWhatWasBought)
{
    struct Case {
        const char* type;
        const char* afterPurchase;
        const char* afterDelayedPurchase;
    };
    const Case cases[] = {
        { "stamp", "&self_pay=1", "&self_pay=1&delay=1" },
        { "preferential", "&self_pay=1&fxbc=1", "&self_pay=1&fxbc=1&delay=1" },
        { "golden", "&self_pay=1&fxbc=1", "&self_pay=1&fxbc=1&delay=1" },
        { "service", "", "&delay=1" },
        { "", "", "&delay=1" },
        { "Stamp", "", "&delay=1" }, // Types are matched exactly.
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(FateRetrySuffix::afterPurchase(c.type).text(), c.afterPurchase);
        auto delayed = FateRetrySuffix::afterFailedPurchase(c.type, "-91");
        // Even a type that adds nothing gets a result here, so "service" yields just "&delay=1".
        ASSERT_TRUE(delayed);
        EXPECT_EQ(delayed->text(), c.afterDelayedPurchase);
    }
}

TEST(FateRetrySuffix, onlyTheDelayedFailureAsksForAResend)
{
    // Near misses of "-91": a digit less or more, a space, no sign. The whole text must match.
    for (const char* error : { "-9", "-910", " -91", "-91 ", "91", "cancel.", "Request products failed.", "" }) {
        SCOPED_TRACE(error);
        EXPECT_EQ(FateRetrySuffix::afterFailedPurchase("stamp", error), std::nullopt);
    }
}
