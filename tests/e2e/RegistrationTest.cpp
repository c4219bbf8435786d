#include "tests/e2e/SignedInFixture.h"

#include "kit/foundation/Localized.h"

namespace e2e {

using RegistrationTest = SignedInFixture;

// A visitor registers by e-mail, is taken to the conditions of whom they are looking for, saves
// one, and lands on the tab bar signed in as the new member.
TEST_F(RegistrationTest, aNewMemberRegistersSetsWhomTheyLookForAndIsSignedIn)
{
    auto client = launch();
    ASSERT_TRUE(client->waitForTreeContaining(kWelcomePageMark, kLaunchTimeout)) << client->diagnostics();
    client->command("tap " + inQuotes(kit::localized("tabbar_title_more")), contains("Window ("), kReplyTimeout);
    ASSERT_TRUE(client->command("tap " + inQuotes(kit::localized("reg_title")), contains("By e-mail"), kReplyTimeout))
        << client->diagnostics();
    ASSERT_TRUE(
        client->command("tap \"By e-mail\"", contains(kit::localized("reg_account_placeholder")), kReplyTimeout))
        << client->diagnostics();
    // The fields first: the pickers below scroll the form past them.
    client->command("type " + inQuotes(kit::localized("reg_account_placeholder")) + " newbie@example.com",
        contains("Window ("), kReplyTimeout);
    client->command("type " + inQuotes(kit::localized("reg_password_placeholder")) + " secret12", contains("Window ("),
        kReplyTimeout);
    client->command("type " + inQuotes(kit::localized("reg_nickname_placeholder")) + " Newbie", contains("Window ("),
        kReplyTimeout);
    for (const char* row : { "sex", "height" }) {
        ASSERT_TRUE(client->command("tap " + inQuotes(kit::localized(row)), contains("PickerView"), kReplyTimeout))
            << client->diagnostics();
        client->command("tap Done", contains("Window ("), kReplyTimeout); // The picker's own, drawn first.
    }
    ASSERT_TRUE(client->command("tap " + inQuotes(kit::localized("birthday")), contains("DatePicker"), kReplyTimeout))
        << client->diagnostics();
    client->command("tap Save", contains("Window ("), kReplyTimeout);

    ASSERT_TRUE(client->command("tap Done", contains(kit::localized("more_choosen_condition")), kReplyTimeout))
        << client->diagnostics();
    ASSERT_EQ(m_service->requestsTo("/reg/register_basic.php").size(), 1u) << client->diagnostics();
    ASSERT_TRUE(client->command("tap \"Age wanted\"", contains("PickerView"), kReplyTimeout)) << client->diagnostics();
    client->command("tap Done", contains("Window ("), kReplyTimeout);
    client->command("tap Save", contains("Window ("), kReplyTimeout);

    // The new member lands on the own page of the "Me" tab, which asks for a profile photo first.
    ASSERT_TRUE(client->waitForTreeContaining(kit::localized("photo_empty_avatar_tip"), kReplyTimeout))
        << client->diagnostics();
    client->command("alert " + inQuotes(kit::localized("photo_empty_avatar_cancel")), contains("Window ("),
        kReplyTimeout);
    auto editorTitle = kit::localized("more_choosen_condition");
    EXPECT_TRUE(client->waitForTree(
        [&](const std::string& tree) {
            return tree.find("TabBar (") != std::string::npos && tree.find(editorTitle) == std::string::npos;
        },
        kReplyTimeout))
        << client->diagnostics();
    auto conditions = m_service->requestsTo("/reg/register_match.php");
    ASSERT_EQ(conditions.size(), 1u) << client->diagnostics();
    EXPECT_NE(conditions[0]["query"].value("uid", ""), "") << conditions[0].dump();
    EXPECT_EQ(client->quit(), 0) << client->diagnostics();
}

} // namespace e2e
