/*
 * Checks that a parameter list joins its pairs in the order they were added and escapes them so
 * that a query parser gets the same values back.
 */
#include "Connect/ParameterList.h"
#include "Connect/NSURL+MQAdditions.h"

#include "kit/foundation/Value.h"

#include <gtest/gtest.h>

namespace zelmora {
namespace {

TEST(ParameterList, keepsOrderAndRepeatedNamesAndEscapesEveryNameAndValue)
{
    ParameterList list { { "src", "2" }, { "by", "starface" } };
    list.add("src", "5").append({ { "posid", "p&self_pay=1#x" }, { "a=b", "50%" } });
    EXPECT_EQ(list.text(), "&src=2&by=starface&src=5&posid=p%26self_pay%3D1%23x&a%3Db=50%25");
    // text() puts "&" before the first pair too, so that character is cut off before parsing.
    auto decoded = parseURLQueryString(list.text().substr(1));
    EXPECT_EQ(decoded["posid"], "p&self_pay=1#x") << "a standard server reads the value back as it was";
    EXPECT_EQ(ParameterList().text(), "");
}

} // namespace
} // namespace zelmora
