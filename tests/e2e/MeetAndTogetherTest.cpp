#include "tests/e2e/SignedInFixture.h"

#include "kit/foundation/Localized.h"

namespace e2e {

using MeetAndTogetherTest = SignedInFixture;

namespace {

// Several calls share the path "/app.php" and differ in their "fun" parameter, which is what this
// filter goes by. It keeps the recorded order, so [0] is the earliest match, and returns an empty
// vector when nothing matches.
std::vector<kit::Value> withFun(const std::vector<kit::Value>& requests, const std::string& fun)
{
    std::vector<kit::Value> found;
    for (const auto& request : requests) {
        if (request["query"].value("fun", "") == fun)
            found.push_back(request);
    }
    return found;
}

} // namespace

// Jump code 510 shows a card of the stand-in's batch; an answer reaches the stand-in through the
// background assistant.
TEST_F(MeetAndTogetherTest, theMeetJumpShowsACardAndAnAnswerReachesTheService)
{
    auto client = launchAndSignInFromTheWelcomePage();
    // A fatal assertion inside a called function returns only from that function, so the test has
    // to stop itself here before it uses client.
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(client->command("jump 510", contains(kit::localized("more_meet_getfate")), kReplyTimeout))
        << client->diagnostics();
    ASSERT_TRUE(client->waitForTreeContaining(kit::localized("more_meet") + "(", kReplyTimeout))
        << "a batch from the stand-in" << client->diagnostics();
    auto batches = withFun(m_service->requestsTo("/app.php"), "findmeet");
    // Exactly one batch may have been asked for by now; a second load of the screen would fail
    // here.
    ASSERT_EQ(batches.size(), 1u);
    ASSERT_TRUE(client->command("tap " + kit::localized("more_meet_getfate"), contains(kit::localized("more_meet")),
        kReplyTimeout))
        << client->diagnostics();
    // The predicate ignores the tree and looks at the request log instead, because the answer is
    // sent in the background after the tap. Once the wait succeeds, answers[0] below exists.
    ASSERT_TRUE(client->waitForTree(
        [this](const std::string&) { return !withFun(m_service->requestsTo("/app.php"), "controlmeet").empty(); },
        kReplyTimeout))
        << client->diagnostics();
    auto answers = withFun(m_service->requestsTo("/app.php"), "controlmeet");
    EXPECT_EQ(answers[0]["query"].value("control", ""), "1");
    EXPECT_FALSE(answers[0]["query"].value("controluid", "").empty());
    EXPECT_EQ(client->quit(), 0) << client->diagnostics();
}

// Jump code 515 shows the stand-in's members; a like sends a love mail, and the member the service
// marks special brings up the pairing popup.
TEST_F(MeetAndTogetherTest, theTogetherJumpPairsAndSendsALoveMail)
{
    auto client = launchAndSignInFromTheWelcomePage();
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(client->command("jump 515", contains(kit::localized("square_togther_love")), kReplyTimeout))
        << client->diagnostics();
    ASSERT_TRUE(client->command("tap " + kit::localized("square_togther_love"),
        contains(kit::localized("square_togther_unlove")), kReplyTimeout))
        << client->diagnostics();
    ASSERT_TRUE(
        client->waitForTree([this](const std::string&) { return !m_service->requestsTo("/msg/dosend.php").empty(); },
            kReplyTimeout))
        << client->diagnostics();
    // The query is copied out, so it stays valid after the temporary list of requests is gone. The
    // wait above ensures that entry 0 exists.
    auto mail = m_service->requestsTo("/msg/dosend.php")[0]["query"];
    EXPECT_EQ(mail.value("withtype", ""), "1");
    EXPECT_EQ(mail.value("src", ""), "515");
    ASSERT_TRUE(client->command("tap " + kit::localized("square_togther_love"),
        contains(kit::localized("square_togther_sucessheart")), kReplyTimeout))
        << "the special member pairs" << client->diagnostics();
    EXPECT_EQ(client->quit(), 0) << client->diagnostics();
}

} // namespace e2e
