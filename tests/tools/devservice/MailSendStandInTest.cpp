/*
 * Sends a mail as the demo account and follows it into the outbox, then finds the other member's
 * answer in the inbox. SetUp keeps uid and token apart because the send form carries the uid under
 * "from" while the lists use "uid". A second test asks the geo host for recommendations and looks
 * at the fields of the first member.
 */
#include "tests/tools/devservice/DevServiceFixture.h"

namespace devservice::testing {
namespace {

// Mail the demo account writes, as the compose screen sends it.
class MailSendStandIn : public DevServiceFixture {
protected:
    void SetUp() override
    {
        DevServiceFixture::SetUp();
        auto signedOn = signOn("demo@zelmora.local", "demo1234");
        ASSERT_EQ(signedOn.value("retcode", 0), 1);
        m_uid = std::to_string(signedOn["uid"].get<std::int64_t>());
        m_token = signedOn["token"].get<std::string>();
    }
    kit::Value box(const char* type)
    {
        return get(HostRole::Api,
            std::string("/msg/list.php?boxtype=") + type + "&page_size=15&p=1&uid=" + m_uid + "&token=" + m_token);
    }

    std::string m_uid;
    std::string m_token;
};

TEST_F(MailSendStandIn, aWrittenMailLandsInTheOutboxAndTheMemberAnswers)
{
    // The escaped "&to=3" in the content must stay text: if it were split off as a parameter, it
    // would compete with the real receiver 10002.
    auto sent = postForm("/msg/dosend.php",
        "from=" + m_uid + "&to=10002&subject=sent_from_iphone&content=Fancy%20a%20walk%3F%26to%3D3%0Abye&token="
            + m_token + "&clientid=11&self_pay=1&src=0&lang=en&posid=rec-10002");
    ASSERT_EQ(sent.value("retcode", 0), 1) << sent;

    auto outbox = box("outbox")["msg_list"];
    ASSERT_FALSE(outbox.empty());
    EXPECT_EQ(outbox[0].value("to_uid", std::int64_t(0)), 10002);
    // The subject sent was "sent_from_iphone", but the list shows the first line of the content,
    // up to the %0A.
    EXPECT_EQ(outbox[0].value("subject", ""), "Fancy a walk?&to=3");
    auto shown = get(HostRole::Api,
        "/msg/showmsg.php?boxtype=outbox&clientid=11&uid=" + m_uid + "&token=" + m_token
            + "&msg_id=" + outbox[0].value("msg_id", ""));
    EXPECT_EQ(shown.value("content", ""), "Fancy a walk?&to=3\nbye");

    auto inbox = box("inbox")["msg_list"];
    ASSERT_FALSE(inbox.empty());
    // The answer is there as soon as the send call returns, at the top of the inbox and unread,
    // with "Re: " before the derived subject.
    EXPECT_EQ(inbox[0].value("from_uid", std::int64_t(0)), 10002);
    EXPECT_EQ(inbox[0].value("subject", ""), "Re: Fancy a walk?&to=3");
    EXPECT_EQ(inbox[0].value("to_status", -1), 0);
}

TEST_F(MailSendStandIn, theRecommendationsCarryTheFieldsAskedFor)
{
    auto reply = get(HostRole::Geo,
        "/geo/MemberRecommendation.php?uid=" + m_uid
            + "&clientid=11&channelid=1&ver=2.1&infos=[2,3,5,6,104,105,100,101,221,232]&location=3&count=6&token="
            + m_token);
    ASSERT_EQ(reply.value("retcode", 0), 1);
    ASSERT_EQ(reply["data"].size(), 6u);
    const auto& info = reply["data"][0]["info"];
    // Six of the ten codes asked for are checked, and just their presence, not their values.
    for (const char* code : { "2", "5", "6", "100", "101", "104" })
        EXPECT_TRUE(info.contains(code)) << code;
    EXPECT_FALSE(reply["data"][0].value("posid", "").empty());
}

} // namespace
} // namespace devservice::testing
