/*
 * Checks the requests and replies of the match deck as plain values, with no network or views. One
 * test builds the request for each mix of member or visitor and known or unknown location, two
 * read JSON replies into cards, and the last rewrites photo addresses. Parameter strings are
 * compared whole, so a change in their order fails too.
 */
#include "Fate/MatchRequests.h"

#include "Modal/UserInfo.h"

#include "kit/net/UrlEscaping.h"

#include <gtest/gtest.h>

namespace zelmora {
namespace {

std::string escaped(const std::string& text)
{
    return kit::url::escapeParameterValue(text);
}

TEST(MatchRequests, fourVariantsByMemberAndLocation)
{
    const std::string types = "&userinfotypes=" + escaped("[2,3,300,126,206]") + "&changearray=1";
    // Coordinates are written with six decimals, so 116.4 must come out as 116.400000 before
    // escaping.
    const std::string loc = escaped(R"({"lng":116.400000,"lat":39.900000})");
    struct Case {
        uint32_t uid;
        bool locationed;
        const char* path;
        std::string parameters;
    };
    // A uid of 0 selects the search path, and the device id then takes the place of uid, flag and
    // token. The location adds loc in either variant.
    const Case cases[] = {
        { 7, true, "/geo/fast_getid_cached.php",
            "uid=7&cursor=60&offset=30&flag=yjzq&loc=" + loc + "&token=t1" + types },
        { 7, false, "/geo/fast_getid_cached.php", "uid=7&cursor=60&offset=30&flag=yjzq&token=t1" + types },
        { 0, true, "/geo/fast_getid_search.php", "cursor=60&offset=30&loc=" + loc + "&deviceid=dev" + types },
        { 0, false, "/geo/fast_getid_search.php", "cursor=60&offset=30&deviceid=dev" + types },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parameters);
        // The coordinates are passed in every case; with locationed false they must not appear in
        // the parameters.
        MatchRequester requester { c.uid, "t1", "dev", c.locationed, 116.4, 39.9 };
        auto request = MatchRequests::loadMatchUsers(requester, 60);
        EXPECT_TRUE(request.url.ends_with(c.path)) << request.url;
        EXPECT_EQ(request.parameters, c.parameters);
        EXPECT_EQ(request.catalog, MatchRequests::CATALOG_MATCH_USERS);
    }
}

TEST(MatchRequests, replyBecomesCardsWithDefaultsTrimmedNotesAndGreetedFlags)
{
    // Numbers arrive both bare and as strings, and both forms must be read. The third entry is no
    // object and is skipped, so three entries give two members; the second lacks most fields and
    // gets defaults.
    auto value = kit::Value::parse(R"({"code":0,"size":"2","cursor":"90","node":[
        {"uid":"12","3":"Lina","dis":"2.5","126":"  \n hello \n ","300":"http://x/a_m.jpg","206":1},
        {"uid":13,"126":" \r\n "},
        "not a member"]})");
    // The lookup decides the greeted flag per uid, here true for 13 alone.
    auto reply = MatchReply::read(value, [](uint32_t uid) { return uid == 13; });
    EXPECT_EQ(reply.cursor, 90u);
    ASSERT_EQ(reply.members.size(), 2u);
    EXPECT_TRUE(reply.hasCards());
    const auto& lina = *reply.members[0];
    EXPECT_EQ(lina.uid, 12u);
    EXPECT_EQ(lina.nickName, "Lina");
    EXPECT_FLOAT_EQ(lina.distance, 2.5f);
    EXPECT_EQ(lina.shortNote, "hello");
    EXPECT_EQ(lina.extData, "http://x/a_m.jpg");
    EXPECT_EQ(lina.status, 1u);
    EXPECT_FALSE(lina.hasSendFate);
    const auto& other = *reply.members[1];
    EXPECT_EQ(other.shortNote, "");
    EXPECT_EQ(other.extData, "");
    EXPECT_TRUE(other.hasSendFate);
}

TEST(MatchRequests, onlyCodeZeroWithASizeAndMembersHoldsCards)
{
    // Each row breaks one condition: the code, the size, an empty node, a missing node. The cursor
    // is still read as 5 in each, so a caller must test hasCards before relying on a reply.
    const char* bad[] = {
        R"({"code":-1,"size":1,"cursor":5,"node":[{"uid":1}]})",
        R"({"code":0,"size":0,"cursor":5,"node":[{"uid":1}]})",
        R"({"code":0,"size":3,"cursor":5,"node":[]})",
        R"({"code":0,"size":3,"cursor":5})",
    };
    for (const char* json : bad) {
        SCOPED_TRACE(json);
        auto reply = MatchReply::read(kit::Value::parse(json), {});
        EXPECT_FALSE(reply.hasCards());
        EXPECT_EQ(reply.cursor, 5u);
    }
}

TEST(MatchRequests, largeFormReplacesTheSizeLetter)
{
    struct Case {
        const char* url;
        const char* large;
    };
    // The letter before the extension or before "_iphone" becomes d, and "_iphone" is dropped. The
    // third row has no underscore before its letter: 123m_iphone.jpg becomes 123d.jpg.
    const Case cases[] = {
        { "http://h/p/abc_m.jpg", "http://h/p/abc_d.jpg" },
        { "http://h/p/abc_m_iphone.jpg", "http://h/p/abc_d.jpg" },
        { "http://h/album/7/123m_iphone.jpg", "http://h/album/7/123d.jpg" },
        { "nodot", "nodot" }, // No size letter to replace.
        { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchRequests::getLargeFrom(c.url), c.large) << c.url;
}

} // namespace
} // namespace zelmora
