#include "tests/tools/devservice/DevServiceFixture.h"

#include "tools/devservice/GeoPlaces.h"
#include "tools/devservice/SquareHandlers.h"

#include "Search/SearchRequests.h"
#include "Square/SquareRequests.h"

#include <set>
#include <utility>

namespace devservice::testing {

namespace {

class SquareStandIn : public DevServiceFixture {
protected:
    void SetUp() override
    {
        DevServiceFixture::SetUp();
        auto signedOn = signOn("demo@zelmora.local", "demo1234");
        m_uid = uint32_t(signedOn["uid"].get<long long>());
        m_token = signedOn["token"].get<std::string>();
    }

    // The client's own parameter texts, so both sides are held to the same form.
    kit::Value area(double north, double east, double south, double west, std::string token = {})
    {
        zelmora::SearchRequester requester;
        requester.uid = m_uid;
        // An empty token stands for the signed-on member's own; a test passes a text only to be
        // refused.
        requester.token = token.empty() ? m_token : token;
        auto request = zelmora::SearchRequests::mapAreaSearch(requester, north, east, south, west);
        return get(HostRole::Geo, "/geo/geoSearchRectangle.php?" + *request.parameters);
    }

    kit::Value nearby(int page)
    {
        zelmora::SearchRequester requester;
        requester.uid = m_uid;
        requester.token = m_token;
        auto loc = zelmora::SearchRequests::locText(39.9, 116.4);
        auto request = zelmora::SearchRequests::nearbySearch(requester, loc, page, 1);
        return get(HostRole::Geo, "/geo/geoSearchDefaultCondition.php?" + *request.parameters);
    }

    kit::Value shake(bool query, uint32_t uid = 0)
    {
        // A uid of 0 stands for the signed-on member. Any other uid still goes out with that
        // member's token.
        zelmora::SquareRequester requester { uid ? uid : m_uid, m_token, 116.4, 39.9, "en" };
        auto request = query ? zelmora::SquareRequests::shakeQuery(requester)
                             : zelmora::SquareRequests::shakeReport(requester);
        return get(HostRole::Geo,
            std::string(query ? "/geo/userShakeGet.php?" : "/geo/userShakeRpt.php?") + request.parameters);
    }

    uint32_t m_uid = 0;
    std::string m_token;
};

// The demo members stand around the middle of the searched area when the searcher has no position.
TEST_F(SquareStandIn, theAreaSearchListsTheMembersInsideTheCornersOnly)
{
    auto found = area(39.93, 116.43, 39.87, 116.37);
    // The default of -9 keeps a reply without a code from passing as success, since 0 is the
    // success value.
    ASSERT_EQ(found.value("code", -9), 0) << found.dump();
    ASSERT_FALSE(found["node"].empty());
    EXPECT_FALSE(found["node"].contains(std::to_string(m_uid))) << "not the searcher";
    for (const auto& [uid, member] : found["node"].items()) {
        SCOPED_TRACE(uid);
        EXPECT_TRUE(member.contains("nickname") && member.contains("sex") && member.contains("avatar"));
        double lat = member["loc"]["lat"].get<double>(), lng = member["loc"]["lng"].get<double>();
        EXPECT_TRUE(lat >= 39.87 && lat <= 39.93 && lng >= 116.37 && lng <= 116.43) << lat << "," << lng;
    }
    // This area is 0.0002 degrees on a side, about 22 metres from north to south, so it must hold
    // fewer members than the first one.
    auto narrow = area(39.9001, 116.4001, 39.8999, 116.3999);
    EXPECT_LT(narrow["node"].size(), found["node"].size());
    EXPECT_EQ(area(39.93, 116.43, 39.87, 116.37, "stolen").value("code", 0), -1025);
}

// A pin stands as far from the searcher as the member lists say the member is, so the pins spread
// over the neighbourhood rather than piling up in the middle of the map.
TEST_F(SquareStandIn, aPinStandsAtTheDistanceTheNearbyListShows)
{
    // The area is centred on the searcher: 39.9 lies halfway between 39.5 and 40.3, and 116.4
    // halfway between 115.9 and 116.9.
    auto pins = area(40.3, 116.9, 39.5, 115.9)["node"];
    ASSERT_GT(pins.size(), 1u);
    size_t compared = 0;
    for (int page = 1; page <= 4; ++page) {
        auto listed = nearby(page);
        for (const auto& [uid, member] : listed["node"].items()) {
            SCOPED_TRACE(uid);
            // The list may reach members who stand outside the area or are otherwise not among the
            // pins, so only those found in both replies are compared.
            if (!pins.contains(uid))
                continue;
            const auto& loc = pins[uid]["loc"];
            // Both points are given with the longitude first, the reverse of the order in
            // locText().
            auto kilometres =
                kilometresBetween({ 116.4, 39.9 }, { loc["lng"].get<double>(), loc["lat"].get<double>() });
            // A tenth of a kilometre is allowed between the two: a member listed at 2.0 may have a
            // pin from 1.9 to 2.1 away.
            EXPECT_NEAR(kilometres, member["dis"].get<double>(), 0.1);
            ++compared;
        }
    }
    // Without a minimum the test would pass if every listed member had been skipped.
    EXPECT_GT(compared, 10u);
}

// The few members a map of the searcher's streets shows stand on every side of the searcher.
TEST_F(SquareStandIn, theNearestPinsStandOnEverySide)
{
    std::set<std::pair<bool, bool>> sides; // North of the searcher, east of it.
    auto pins = area(39.92, 116.42, 39.88, 116.38)["node"];
    for (const auto& [uid, member] : pins.items())
        sides.insert({ member["loc"]["lat"].get<double>() > 39.9, member["loc"]["lng"].get<double>() > 116.4 });
    // A pair of flags has just four values, so four entries mean a pin in each quarter. A pin at
    // 39.91 and 116.39, for example, adds north and not east.
    EXPECT_EQ(sides.size(), 4u);
}

TEST_F(SquareStandIn, aShakeIsAnsweredOnlyAfterItWasReportedAndOnlyForTheTokensMember)
{
    EXPECT_EQ(shake(true).value("code", -9), SquareHandlers::FAILED) << "nothing reported yet";
    // The refused report comes before the member's own one, and a reply without a code would read
    // as 0 and fail here.
    EXPECT_NE(shake(false, m_uid + 1).value("code", 0), 0) << "another member's uid";
    ASSERT_EQ(shake(false).value("code", -9), 0);
    auto found = shake(true);
    ASSERT_EQ(found.value("code", -9), 0) << found.dump();
    ASSERT_EQ(found["result"].size(), 1u);
    // The result is an object keyed by uid with a single entry, so the first key is the member who
    // was found.
    const auto uid = found["result"].begin().key();
    const auto& member = found["result"].begin().value();
    EXPECT_NE(uid, std::to_string(m_uid));
    EXPECT_GT(member["dis"].get<double>(), 0);
    EXPECT_LT(member["dis"].get<double>(), 2.5);
    EXPECT_TRUE(member.contains("nickname") && member.contains("sublocation"));
}

} // namespace

} // namespace devservice::testing
