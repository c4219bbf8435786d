/*
 * Checks the exchange of mail between the demo account and one other member: the history, the
 * locked chat list and the blacklist. SetUp signs on, then searches the inbox for two senders, one
 * whose mail needs a stamp and one known by its subject. The tests address these members by the
 * uids found there, so no sender's uid is written into them. Opening a locked exchange goes
 * through the ordinary mail reading call, which ties the two sets of handlers together.
 */
#include "tests/tools/devservice/DevServiceFixture.h"

#include "tools/devservice/MailExchangeHandlers.h"

namespace devservice::testing {
namespace {

// The demo account's exchanges as the mail reading screens ask for them.
class MailExchangeStandIn : public DevServiceFixture {
protected:
    void SetUp() override
    {
        DevServiceFixture::SetUp();
        auto signedOn = signOn("demo@zelmora.local", "demo1234");
        ASSERT_EQ(signedOn.value("retcode", 0), 1);
        // Starts with "&" because api() appends it, so a path given to api() must already hold a
        // "?" and a parameter. It has to be set before the inbox is asked for below.
        m_auth = "&uid=" + std::to_string(signedOn["uid"].get<std::int64_t>())
            + "&token=" + signedOn["token"].get<std::string>();
        auto inbox = api("/msg/list.php?boxtype=inbox&page_size=15&p=1");
        for (const auto& row : inbox["msg_list"]) {
            if (row.value("read_free", 1) == 0)
                m_stampSender = row.value("from_uid", std::int64_t(0));
            if (row.value("subject", "") == "Hello from the book club")
                m_bookClub = row.value("from_uid", std::int64_t(0));
        }
    }
    kit::Value api(const std::string& pathAndQuery) { return get(HostRole::Api, pathAndQuery + m_auth); }
    kit::Value exchange(std::int64_t other)
    {
        return api("/app.php?action=chat&fun=chat_list&another_uid=" + std::to_string(other));
    }

    std::string m_auth;
    std::int64_t m_stampSender = 0;
    std::int64_t m_bookClub = 0;
};

TEST_F(MailExchangeStandIn, theHistoryHoldsTheMailOfBothWays)
{
    auto history = api("/msg/chat.php?clientid=11&another_uid=" + std::to_string(m_bookClub));
    ASSERT_EQ(history.value("retcode", 0), 1);
    ASSERT_EQ(history["msg_list"].size(), 2u);
    EXPECT_EQ(history["msg_list"][0]["content"], "Thank you for the kind words.");
    EXPECT_EQ(history["msg_list"][1]["from_uid"], m_bookClub);
}

TEST_F(MailExchangeStandIn, theExchangeIsLockedUntilAStampOpensItAndEmptyWithAStranger)
{
    ASSERT_NE(m_stampSender, 0);
    auto locked = exchange(m_stampSender);
    EXPECT_EQ(locked.value("retcode", 0), MailExchangeHandlers::LOCKED);
    // Locked mail is still listed with its id but with empty content. That id is what the reading
    // call needs to open the exchange.
    std::string lockedId;
    for (const auto& entry : locked["list"]) {
        if (entry["from_uid"] == m_stampSender) {
            lockedId = entry.value("msgid", "");
            EXPECT_EQ(entry["content"], "");
        }
    }
    ASSERT_FALSE(lockedId.empty());
    EXPECT_EQ(api("/msg/showmsg.php?boxtype=inbox&clientid=11&msg_id=" + lockedId).value("retcode", 0), 1);
    auto opened = exchange(m_stampSender);
    EXPECT_EQ(opened.value("retcode", 0), 1);
    EXPECT_EQ(exchange(10030).value("retcode", 0), MailExchangeHandlers::NO_EXCHANGE);
}

TEST_F(MailExchangeStandIn, theBlacklistAnswersTheStateAndTakesAdditions)
{
    // The default of -9 is a value no check expects, so a reply without a retcode fails.
    auto ask = [&](const std::string& type) {
        return api("/relation/http_blacklist.php?mod=0&black_uid=" + std::to_string(m_bookClub) + "&type=" + type)
            .value("retcode", -9);
    };
    EXPECT_EQ(ask("isblack"), 0);
    EXPECT_EQ(ask("add"), 1);
    // Adding a member twice is refused with -1 and leaves the state at 1. The deletion then brings
    // it back to 0.
    EXPECT_EQ(ask("add"), -1);
    EXPECT_EQ(ask("isblack"), 1);
    EXPECT_EQ(ask("delete"), 1);
    EXPECT_EQ(ask("isblack"), 0);
}

} // namespace
} // namespace devservice::testing
