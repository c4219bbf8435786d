/*
 * Checks how an ad entry from the service becomes a ZMAd, without a screen or network. Each test
 * parses a JSON text and compares the resulting fields, above all the jump code "go" and the
 * parameter "link" drawn from the target. The last test covers the static helpers that read the
 * older target form.
 */
#include "Promotion/ZMAd.h"

#include "kit/foundation/Value.h"

#include <gtest/gtest.h>

namespace zelmora {

namespace {

// An empty link means that the ad has no parameter at all, which differs from an empty string.
struct ParseCase {
    const char* entry;
    uint32_t go;
    std::optional<std::string> link;
};

} // namespace

TEST(ZMAd, targetsGiveTheJumpAndItsParameter)
{
    // The link is the value of "file", an "&" and the remaining parameters, so "file=pay&pid=12"
    // gives "pay&pid=12" and "file=88" alone gives "88&". A non-empty "ext" replaces all of that.
    // The code is 0 when no number can be read.
    const ParseCase cases[] = {
        // A web page: its address, whatever "ext" says.
        { R"({"actionType":"www","target":"http://w.example/p?a=1&b=2","ext":"x"})", 11, "http://w.example/p?a=1&b=2" },
        { R"({"target":"action=iPhone_301&file=pay&pid=12"})", 301, "pay&pid=12" },
        { R"({"target":"action=iPhone_301&file=pay&pid=12","ext":"vip"})", 301, "vip" },
        { R"({"target":"action=iPhone_604&file=88"})", 604, "88&" },        // Only "file": the link ends in "&".
        { R"({"target":"action=iPhone_3&pid=12"})", 3, std::nullopt },     // No "file", no "ext": no link.
        { R"({"target":"action=iPhone_abc&file=x"})", 0, "x&" },           // No digits after the prefix.
        { R"({"target":"action=tab_301&file=x"})", 0, std::nullopt },      // No "iPhone_".
        { R"({"target":"file=x"})", 0, std::nullopt },                     // No "action".
        { R"({"target":"action=iPhone_11&file=http%3A%2F%2Fw%2Fa"})", 11, "http://w/a&" }, // Values are decoded.
        { R"({})", 0, std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        ZMAd ad(kit::Value::parse(c.entry));
        EXPECT_EQ(ad.go, c.go);
        EXPECT_EQ(ad.link, c.link);
    }
}

TEST(ZMAd, fieldsAndTheirDefaults)
{
    // The id arrives as the string "17" and is still read as a number; link_color ends up in
    // extData.
    ZMAd full(kit::Value::parse(
        R"({"ad_id":"17","showType":1,"imageUrl":"http://i/a.png","link_img":"http://i/b.png","content":"Hi","link_color":"FF0000"})"));
    EXPECT_EQ(full.adId, 17u);
    EXPECT_EQ(full.showType, ZMAd::kImageAd);
    EXPECT_EQ(full.resUrl, "http://i/a.png") << "imageUrl wins over link_img";
    EXPECT_EQ(full.content, "Hi");
    EXPECT_EQ(full.extData, "FF0000");

    ZMAd bare(kit::Value::parse(R"({"link_img":"http://i/b.png"})"));
    EXPECT_EQ(bare.adId, 0u);
    EXPECT_EQ(bare.showType, ZMAd::kTextAd) << "an ad without showType is a text ad";
    EXPECT_EQ(bare.resUrl, "http://i/b.png");
    EXPECT_EQ(bare.content, "");
    // Parsing alone does not make an ad ready.
    EXPECT_FALSE(bare.isReady);
}

TEST(ZMAd, olderTargetsJoinFileAndServiceName)
{
    EXPECT_EQ(ZMAd::fileAndServiceName(kit::Value::parse(R"({"file":"pay","service_name":"vip"})")), "pay&service_name=vip");
    // The "&" belongs to service_name, so it stays in front even when there is no file.
    EXPECT_EQ(ZMAd::fileAndServiceName(kit::Value::parse(R"({"service_name":"vip"})")), "&service_name=vip");
    EXPECT_EQ(ZMAd::fileAndServiceName(kit::Value::parse(R"({"file":"pay"})")), "pay");
    EXPECT_EQ(ZMAd::fileAndServiceName(kit::Value::object()), "");
    // The prefix may stand anywhere in the text. Reading starts after it and stops at the first
    // character that is no digit, so "0042z" gives 42.
    EXPECT_EQ(ZMAd::jumpCodeOfAction("x_iPhone_0042z"), 42u);
    EXPECT_EQ(ZMAd::jumpCodeOfAction("iPhone_99999999999"), uint32_t(INT32_MAX)) << "saturates";
}

} // namespace zelmora
