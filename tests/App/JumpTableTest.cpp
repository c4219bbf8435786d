/*
 * Asks JumpTable for its decisions directly, with no application running, and compares them with
 * the shared rows. memberContext() supplies the values that the expected addresses contain, so the
 * two must change together. Further tests pin the escaping in the activity address and the
 * conversion between tab indices and jump codes.
 */
#include "JumpCases.h"

#include <gtest/gtest.h>

#include <set>

using namespace zelmora;
using namespace zelmora::testing;

namespace {

JumpContext memberContext(uint32_t channel)
{
    JumpContext context;
    context.channelID = channel;
    context.uid = 2001;
    context.sex = "f";
    context.appVer = "3.2.0";
    context.appLang = "en";
    context.hosts = jumpCaseHosts();
    return context;
}

} // namespace

TEST(JumpTable, everyCodeWithAndWithoutItsParameter)
{
    std::set<int> listed;
    for (const auto& c : jumpCases()) {
        SCOPED_TRACE(::testing::Message() << "code " << c.code << " parameter " << c.parameter.value_or("(none)")
                                        << " channel " << c.channel);
        listed.insert(c.code);
        EXPECT_EQ(JumpTable::actionForCode(c.code, c.parameter, memberContext(c.channel)), c.expected);
    }
    for (int code = 0; code <= 1000; ++code) {
        if (listed.count(code))
            continue;
        SCOPED_TRACE(code);
        // The parameter "1" would do as an id, so a code that opened a screen only with a
        // parameter could not go unnoticed.
        EXPECT_EQ(JumpTable::actionForCode(code, "1", memberContext(1)), JumpAction {});
    }
    EXPECT_EQ(JumpTable::actionForCode(10000, "1", memberContext(1)), JumpAction {});
}

TEST(JumpTable, activityPageEscapesWhatIsNotItsOwn)
{
    auto context = memberContext(1);
    context.sex = "m&f";
    context.appLang = "zh-Hans";
    // The & in the sex value becomes %26 and cannot start a new field, while the hyphen in zh-Hans
    // stays as it is.
    EXPECT_EQ(JumpTable::activityPageAddress(context),
        "http://web.test:8082/w/appm15/iphone/hdzq.jsp?uid=2001&sex=m%26f&clientid=11&channelid=1&ver=3.2.0&lang=zh-Hans");
}

TEST(JumpTable, tabIndicesAndJumpCodes)
{
    // Index 3 stands for code 5. Indices 5 and 6, like 501 below, have no code and give 0.
    const unsigned toCode[] = { 0, 1, 2, 5, 4, 0, 0 };
    for (unsigned index = 0; index < 7; ++index)
        EXPECT_EQ(JumpTable::tranlateTabbarIndexToAdIndex(index), toCode[index]) << index;
    EXPECT_EQ(JumpTable::tranlateTabbarIndexToAdIndex(501), 0u);
    EXPECT_EQ(JumpTable::tranlateAdIndexToTabbarIndexOrOtherIndex(5), 3u);
    EXPECT_EQ(JumpTable::tranlateAdIndexToTabbarIndexOrOtherIndex(7), 3u);
    EXPECT_EQ(JumpTable::tranlateAdIndexToTabbarIndexOrOtherIndex(4), 4u);
    EXPECT_EQ(JumpTable::tranlateAdIndexToTabbarIndexOrOtherIndex(501), 501u);
}
