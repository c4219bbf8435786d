#include "tests/e2e/SignedInFixture.h"

#include "kit/foundation/Localized.h"
#include "kit/foundation/Value.h"

namespace e2e {

using OwnProfileTest = SignedInFixture;

// The member opens the management of the own profile, picks a value of one field in a group and
// saves it; the stand-in keeps it and the list shows the group's mark again.
TEST_F(OwnProfileTest, oneFieldOfTheOwnProfileIsEditedAndSaved)
{
    auto client = launchAndSignInFromTheWelcomePage();
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(client->command("jump 405", contains(kit::localized("profile_complete")), kReplyTimeout))
        << client->diagnostics();
    EXPECT_NE(client->lastAnswer().find(inQuotes(kit::localized("more_modify_profile"))), std::string::npos);
    ASSERT_TRUE(client->command("tap " + inQuotes(kit::localized("user_info_section_3")), contains("\"Smoking\""),
        kReplyTimeout))
        << client->diagnostics();
    ASSERT_TRUE(client->command("tap Smoking", contains("PickerView"), kReplyTimeout)) << client->diagnostics();
    client->command("tap Done", contains("Window ("), kReplyTimeout);
    ASSERT_TRUE(client->command("tap Save", contains(kit::localized("personal_update_ok")), kReplyTimeout))
        << client->diagnostics();

    auto updates = m_service->requestsTo("/uic/infoupdate.php");
    ASSERT_EQ(updates.size(), 1u) << client->diagnostics();
    auto userinfo = kit::parseJson(updates[0]["form"].value("userinfo", ""));
    ASSERT_TRUE(userinfo && userinfo->is_object()) << updates[0].dump();
    ASSERT_TRUE(userinfo->contains("107")) << updates[0].dump();
    auto stored = m_service->get(
        "/uic/infoquery.php?q_uid=" + updates[0]["form"].value("uid", "") + "&userinfotypes=[107]&token=&uid=0");
    EXPECT_EQ(stored["userinfo"]["107"], (*userinfo)["107"]) << stored.dump();
    EXPECT_EQ(client->quit(), 0) << client->diagnostics();
}

} // namespace e2e
