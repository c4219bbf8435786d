#include "tests/tools/devservice/DevServiceFixture.h"

namespace devservice::testing {
namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// The customer service as the chat hub reaches it: feedback posts and the check for its answers.
class ServiceMailTest : public DevServiceFixture {
protected:
    void SetUp() override
    {
        DevServiceFixture::SetUp();
        auto signedOn = signOn("demo@zelmora.local", "demo1234");
        ASSERT_EQ(signedOn.value("retcode", 0), 1);
        m_uid = std::to_string(signedOn["uid"].get<std::int64_t>());
        m_token = signedOn["token"].get<std::string>();
    }

    // An empty uid means the signed-on member. Giving another one keeps the token, which makes the
    // mismatch that the refusal test needs.
    kit::Value feedback(const std::string& text, const std::string& uid = {})
    {
        return postMultipart("/javaapi/api_feedback.php", { { "uid", uid.empty() ? m_uid : uid }, { "token", m_token },
            { "client_type", "iphone4" }, { "channelId", "25001" }, { "versionId", "4200" }, { "text", text } });
    }
    kit::Value mails(const std::string& mintime)
    {
        return postMultipart("/msg/listadm.php", { { "uid", m_uid }, { "token", m_token }, { "page_size", "50" }, { "p", "1" },
            { "filter", "1" }, { "type", "3" }, { "channelId", "25001" }, { "clientid", "11" }, { "mintime", mintime } });
    }

    std::string m_uid;
    std::string m_token;
};

} // namespace

TEST_F(ServiceMailTest, theWelcomeWaitsAndEachFeedbackIsAnsweredByMail)
{
    std::int64_t start = m_now->load();
    // The lower bound lies 604800 seconds, or seven days, before now, early enough to include the
    // welcome.
    auto first = mails(std::to_string(start - 604800) + ".250000");
    ASSERT_EQ(first.value("retcode", 0), 1);
    ASSERT_EQ(first["msg_list"].size(), 1u); // The welcome of a new data folder.
    const auto& welcome = first["msg_list"][0];
    EXPECT_LT(welcome["send_time"].get<std::int64_t>(), start);
    EXPECT_EQ(welcome["to_status"], 0);
    EXPECT_FALSE(welcome["nickname"].get<std::string>().empty());

    *m_now += 60;
    EXPECT_EQ(feedback("Where is my gift?").value("retcode", 0), 1);
    // The bound is half a second after the start: the welcome was sent before it and drops out,
    // while the answer sent at start + 60 stays.
    auto since = mails(std::to_string(start) + ".500000"); // Only what came after the last check.
    ASSERT_EQ(since["msg_list"].size(), 1u);
    EXPECT_EQ(since["msg_list"][0]["send_time"], start + 60);
    EXPECT_NE(since["msg_list"][0]["msg_id"], welcome["msg_id"]);
    // The bound itself is excluded: a mail sent at exactly start + 60 is not listed again when the
    // client asks with that time.
    EXPECT_EQ(mails(std::to_string(start + 60) + ".000000")["msg_list"], kit::Value::array());
}

TEST_F(ServiceMailTest, refusesEmptyTextsOtherMembersAndBadTokens)
{
    EXPECT_EQ(feedback("").value("retcode", 0), ServiceMailHandlers::EMPTY_TEXT);
    // One character over the limit is enough, and it gets the same code as an empty text.
    EXPECT_EQ(feedback(std::string(ServiceMailHandlers::MAX_TEXT_LENGTH + 1, 'x')).value("retcode", 0),
        ServiceMailHandlers::EMPTY_TEXT);
    EXPECT_EQ(feedback("hi", "10001").value("retcode", 0), -1); // Not the token's member.
    // Both helpers read this field on every call, so the two requests below carry the bad token.
    m_token = "expired";
    EXPECT_EQ(feedback("hi").value("retcode", 0), -1025);
    EXPECT_EQ(mails("0").value("retcode", 0), -1025);
}

} // namespace devservice::testing
