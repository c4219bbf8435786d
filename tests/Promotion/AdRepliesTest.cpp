/*
 * Checks how the two ad replies are read from JSON, above all which values stand in when fields
 * are missing or of the wrong type.
 */
#include "Promotion/ZMAd.h"
#include "Promotion/ZMAdRequests.h"

#include "kit/foundation/Value.h"

#include <gtest/gtest.h>

namespace zelmora {

namespace {

kit::Value json(const char* text)
{
    return kit::parseJson(text).value();
}

} // namespace

TEST(AdReplies, theListKeepsOnlyDictionariesAndShowsOnlyOnShow)
{
    // Of the four entries the string and the number are dropped, which leaves two ads.
    auto list = AdListReply::read(json(R"({"retcode": 1, "status": "show",
        "adlist": [{"ad_id": 5, "showType": 1}, "junk", 3, {"ad_id": 6}]})"));
    EXPECT_TRUE(list.succeeded());
    EXPECT_TRUE(list.shows());
    ASSERT_EQ(list.ads.size(), 2u);

    // A list that is not an array counts as empty, and a missing status reads as "default", which
    // does not show even though the retcode is 1.
    auto quiet = AdListReply::read(json(R"({"retcode": 1, "adlist": "none"})"));
    EXPECT_EQ(quiet.status, "default");
    EXPECT_FALSE(quiet.shows());
    EXPECT_TRUE(quiet.ads.empty());
}

TEST(AdReplies, aSingleAdWithoutRetcodeIsRefused)
{
    // An empty object has no retcode, and that alone makes the reply fail.
    auto missing = SingleAdReply::read(kit::Value::object());
    EXPECT_FALSE(missing.succeeded());
    EXPECT_EQ(missing.status, "default");

    auto shown = SingleAdReply::read(json(R"({"retcode": 1, "status": "show", "ad_id": 42,
        "showType": 2, "content": "Meet someone", "link_color": "red", "target": "action=screen_508"})"));
    EXPECT_TRUE(shown.succeeded());
    EXPECT_EQ(shown.adId, 42u);
    EXPECT_EQ(shown.showType, 2);
    EXPECT_EQ(shown.content, "Meet someone");
    EXPECT_EQ(shown.linkColor, "red");
    EXPECT_EQ(shown.target, "action=screen_508");
}

} // namespace zelmora
