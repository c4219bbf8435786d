/*
 * Drives the meet and together calls with the parameter texts that the client's SquareRequests
 * builds, so a change of form on either side shows up here. SetUp fills one requester with uid and
 * token, and the helpers read it anew at each call. A batch has a lasting effect: its members join
 * the list of those met, which the list call then shows ahead of the earlier ones.
 */
#include "tests/tools/devservice/DevServiceFixture.h"

#include "tools/devservice/MeetHandlers.h"

#include "Square/SquareRequests.h"

namespace devservice::testing {

namespace {

class MeetStandIn : public DevServiceFixture {
protected:
    void SetUp() override
    {
        DevServiceFixture::SetUp();
        auto signedOn = signOn("demo@zelmora.local", "demo1234");
        m_requester.uid = uint32_t(signedOn["uid"].get<long long>());
        m_requester.token = signedOn["token"].get<std::string>();
    }

    // The client's own parameter texts, so both sides are held to the same form.
    kit::Value api(const std::string& parameters) { return get(HostRole::Api, "/app.php?" + parameters); }
    kit::Value batch() { return api(zelmora::SquareRequests::meetBatch(m_requester).parameters); }
    kit::Value page(uint32_t number) { return api(zelmora::SquareRequests::meetList(m_requester, number).parameters); }

    zelmora::SquareRequester m_requester;
};

// The demo account comes with members met before, so its list of meets is not a dead end.
TEST_F(MeetStandIn, theDemoAccountHasMetMembersBefore)
{
    auto met = page(1);
    ASSERT_EQ(met.value("retcode", 0), 1) << met.dump();
    // Holds because no batch has been asked for yet in this test; a batch would add its own
    // members to the list.
    ASSERT_EQ(met["uids"].size(), MeetHandlers::DEMO_MET);
    for (const auto& member : met["uids"])
        EXPECT_FALSE(member.value("3", "").empty());
}

// The batch text ends "token=<token>=&"; the stand-in reads the token without the "=".
TEST_F(MeetStandIn, aBatchIsAnsweredToTheClientsTextAndItsMembersAreListedAsMet)
{
    auto cards = batch();
    ASSERT_EQ(cards.value("retcode", 0), 1) << cards.dump();
    ASSERT_FALSE(cards["uids"].empty());
    EXPECT_LE(cards["uids"].size(), MeetHandlers::BATCH_SIZE);
    for (const auto& card : cards["uids"]) {
        // Cards carry the uid as a string, while the list of meets carries it as a number. The
        // comparisons below therefore convert one side first.
        EXPECT_TRUE(card["uid"].is_string());
        EXPECT_NE(card["uid"], std::to_string(m_requester.uid));
        EXPECT_FALSE(card.value("221", "").empty());
    }
    auto first = page(1);
    ASSERT_EQ(first.value("retcode", 0), 1) << first.dump();
    const size_t batchSize = cards["uids"].size();
    ASSERT_GE(first["uids"].size(), std::min<size_t>(batchSize, 10)); // The batch, then those met before.
    // The list runs newest first, so a batch appears in reverse. With cards A, B, C the list
    // starts C, B, A, and the first card A stands at index 3 - 1 = 2.
    EXPECT_EQ(std::to_string(first["uids"][batchSize - 1]["uid"].get<long long>()), cards["uids"][0]["uid"]);

    auto other = uint32_t(std::stoul(cards["uids"][0]["uid"].get<std::string>()));
    auto answer = api(zelmora::SquareRequests::meetAnswer(m_requester, other, zelmora::SquareRequests::MEET_GET_FATE));
    EXPECT_EQ(answer.value("retcode", 0), 1) << answer.dump();
    // The member is the same one just answered with success, so it is the answer value 7 that is
    // refused.
    EXPECT_EQ(api(zelmora::SquareRequests::meetAnswer(m_requester, other, 7)).value("retcode", 0),
        MeetHandlers::REFUSED_RETCODE);

    // The helpers build their text from this requester, so the next batch call already carries the
    // wrong token.
    m_requester.token = "stolen";
    EXPECT_EQ(batch().value("retcode", 0), -1025);
}

TEST_F(MeetStandIn, togetherNamesThreeMembersWithTheMiddleOneSpecial)
{
    auto found = api(zelmora::SquareRequests::togetherSearch(m_requester).parameters);
    ASSERT_EQ(found.value("retcode", 0), 1) << found.dump();
    ASSERT_EQ(found["uids"].size(), MeetHandlers::TOGETHER_SIZE);
    std::vector<int> special;
    for (const auto& member : found["uids"])
        special.push_back(member.value("special", -1));
    // Order matters here: the middle place is the special one. A member without the field would
    // show as -1 and fail.
    EXPECT_EQ(special, (std::vector<int> { 0, 1, 0 }));
}

} // namespace

} // namespace devservice::testing
