/*
 * Walks through a whole report as a member would, then checks what the service received. The
 * console steps run in strict order, since each one acts on the page or sheet the previous one
 * opened. The request is examined before the confirmation is closed, and closing it must bring
 * back the profile.
 */
#include "tests/e2e/SignedInFixture.h"

#include "kit/foundation/Localized.h"

namespace e2e {

using ComplaintTest = SignedInFixture;

// A member's profile page reports the member through its "more" sheet: the reason, the statement
// and the own telephone number reach the stand-in with the member's number, and the accepted
// report's confirmation goes back to the profile page.
TEST_F(ComplaintTest, aReportFromTheProfilePageReachesTheService)
{
    auto client = launchAndSignInFromTheWelcomePage();
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(client->command("jump 6 10001", contains("\"Lina\""), kReplyTimeout)) << client->diagnostics();
    ASSERT_TRUE(client->command("tap #304", contains(kit::localized("complain_btn")), kReplyTimeout))
        << client->lastAnswer();
    ASSERT_TRUE(client->command("alert " + inQuotes(kit::localized("complain_btn")),
        contains(inQuotes(kit::localized("complain_reason"))), kReplyTimeout))
        << client->lastAnswer();
    // Tapping the reason field brings up the choices with their done button. Done is tapped
    // without picking another entry, and the report then carries reason "1".
    EXPECT_TRUE(client->command("tap " + inQuotes(kit::localized("complain_reason")),
        contains(kit::localized("myphoto_rightBarButtonItem_done")), kReplyTimeout))
        << client->lastAnswer();
    EXPECT_TRUE(client->command("tap " + inQuotes(kit::localized("myphoto_rightBarButtonItem_done")),
        contains("Window ("), kReplyTimeout))
        << client->lastAnswer();
    // From here on a failed step does not end the test, so the request checks below still run and
    // show how far the report got.
    EXPECT_TRUE(client->command("type #222 " + inQuotes("She asked me to send money to a bank account."),
        contains("Window ("), kReplyTimeout))
        << client->lastAnswer();
    EXPECT_TRUE(client->command("type #555 13812345678", contains("13812345678"), kReplyTimeout))
        << client->lastAnswer();
    client->command("return", contains("Window ("), kReplyTimeout);
    EXPECT_TRUE(client->command("tap #666", contains(kit::localized("complain_success")), kReplyTimeout))
        << client->lastAnswer();

    auto reports = m_service->requestsTo("/app.php");
    // Other features call /app.php too, so only requests whose form has the action "report" are
    // kept before counting.
    std::erase_if(reports, [](const auto& request) { return request["form"].value("action", "") != "report"; });
    ASSERT_EQ(reports.size(), 1u) << client->diagnostics();
    // A missing retcode reads as 0, so only an explicit 1 passes.
    EXPECT_EQ(reports[0].value("retcode", 0), 1) << reports[0].dump();
    // The profile was opened with 10001, while the report carries the longer number 1010001.
    EXPECT_EQ(reports[0]["form"].value("report_uid", ""), "1010001");
    EXPECT_EQ(reports[0]["form"].value("reason", ""), "1");
    EXPECT_EQ(reports[0]["form"].value("phone_num", ""), "13812345678");

    EXPECT_TRUE(client->command("alert 0", contains("\"Lina\""), kReplyTimeout)) << client->lastAnswer();
    EXPECT_EQ(client->quit(), 0) << client->diagnostics();
}

} // namespace e2e
