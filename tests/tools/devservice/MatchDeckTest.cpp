/*
 * Checks the deck of members that is paged by cursor, and the cupid call that costs stamps. A
 * page's reply carries the cursor for the next one, and a cursor of 0 means the deck has ended.
 * The cupid test depends on its order of calls: the first spends the stamps, the second meets the
 * daily limit, and after the clock moves on the empty purse is what refuses.
 */
#include "tests/tools/devservice/DevServiceFixture.h"

#include "tools/devservice/MatchHandlers.h"

#include <set>

namespace devservice::testing {

class MatchDeck : public DevServiceFixture {
protected:
    void SetUp() override
    {
        DevServiceFixture::SetUp();
        auto signedOn = signOn("demo@zelmora.local", "demo1234");
        m_uid = signedOn["uid"].get<long long>();
        m_token = signedOn["token"].get<std::string>();
    }

    // The offset is the page size, not a position; the cursor alone says where the page starts.
    // The field list is the escaped form of [2,3,300,126,206].
    kit::Value page(int cursor, int offset = 30)
    {
        return get(HostRole::Geo,
            "/geo/fast_getid_cached.php?uid=" + std::to_string(m_uid) + "&cursor=" + std::to_string(cursor)
                + "&offset=" + std::to_string(offset) + "&flag=yjzq&token=" + m_token
                + "&userinfotypes=%5B2%2C3%2C300%2C126%2C206%5D&changearray=1");
    }
    kit::Value cupid()
    {
        return get(HostRole::Api,
            "/msg/fatesend.php?deviceinfo=x_7.0&uid=" + std::to_string(m_uid) + "&token=" + m_token
                + "&clientid=11&channelid=1");
    }

    long long m_uid = 0;
    std::string m_token;
};

TEST_F(MatchDeck, pagesThroughTheOtherSexByCursorAndStartsOverAtTheEnd)
{
    std::set<long long> seen;
    int cursor = 0;
    // The bound of four keeps a cursor that never returns to 0 from looping forever. The 18
    // members come as 7, 7 and 4, so three rounds are enough.
    for (int pages = 0; pages < 4; ++pages) {
        auto reply = page(cursor, 7);
        ASSERT_EQ(reply.value("code", -9), 0);
        for (const auto& node : reply["node"]) {
            EXPECT_EQ(node.value("2", ""), "f");
            EXPECT_NE(node.value("uid", 0LL), m_uid);
            EXPECT_TRUE(node.value("300", "").ends_with("m_iphone.jpg")) << node.dump();
            seen.insert(node.value("uid", 0LL));
        }
        EXPECT_EQ(reply.value("size", 0), int(reply["node"].size()));
        cursor = reply.value("cursor", -1);
        if (cursor == 0)
            break;
    }
    EXPECT_EQ(cursor, 0) << "18 women in pages of 7: the third page ends the deck";
    // A set drops repeats, so 18 entries mean that the pages skipped nobody.
    EXPECT_EQ(seen.size(), 18u);
    EXPECT_EQ(page(0, 51).value("code", 0), -1);
}

TEST_F(MatchDeck, visitorsNeedADeviceAndSeeEveryone)
{
    auto reply = get(HostRole::Geo, "/geo/fast_getid_search.php?cursor=0&offset=30&deviceid=d1&changearray=1");
    // Thirty is more than the 18 women of the member's deck, so this one cannot be narrowed to
    // them.
    EXPECT_EQ(reply.value("size", 0), 30);
    EXPECT_EQ(get(HostRole::Geo, "/geo/fast_getid_search.php?cursor=0&offset=30").value("code", 0), -1);
}

TEST_F(MatchDeck, theCupidGreetsOnceADayForFiveStamps)
{
    auto first = cupid();
    EXPECT_EQ(first.value("retcode", 0), 1) << first.dump();
    auto again = cupid();
    EXPECT_EQ(again.value("retcode", 1), 0);
    EXPECT_EQ(again.value("error", 0), MatchHandlers::USED_TODAY);
    // The starting five stamps went to the first arrow.
    auto check = get(HostRole::Api,
        "/msg/send.php?from=" + std::to_string(m_uid) + "&to=10001&token=" + m_token
            + "&clientid=11&lang=en&src=1&lang=en");
    EXPECT_EQ(check.value("retcode", 9), 0);
    *m_now += 24 * 3600 + 1;
    m_token = signOn("demo@zelmora.local", "demo1234")["token"].get<std::string>(); // The old one expired.
    // The clock moved 86401 seconds, one more than a day. The daily limit no longer applies, so
    // the error changes from USED_TODAY to the missing stamps.
    EXPECT_EQ(cupid().value("error", 0), MatchHandlers::NOT_ENOUGH_STAMPS);
}

} // namespace devservice::testing
