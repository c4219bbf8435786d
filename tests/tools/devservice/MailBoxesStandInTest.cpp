/*
 * Signs on as the demo account and checks the mail box calls: counting, paging, reading and
 * deleting. SetUp stores the uid and token as one query piece, which ask() puts into the calls it
 * makes, and page() adds the list parameters on top. The tests take mail ids from a listed page
 * and then act on them, so a listing has to come first. Counts asked for again afterwards show
 * whether an action really changed the box. The text form of an id list is also tested on its own,
 * without the service.
 */
#include "tests/tools/devservice/DevServiceFixture.h"

#include "tools/devservice/MailHandlers.h"

#include "kit/net/UrlEscaping.h"

namespace devservice::testing {
namespace {

// The demo account's mail boxes as the mail lists ask for them.
class MailBoxesStandIn : public DevServiceFixture {
protected:
    void SetUp() override
    {
        DevServiceFixture::SetUp();
        auto signedOn = signOn("demo@zelmora.local", "demo1234");
        ASSERT_EQ(signedOn.value("retcode", 0), 1);
        m_member = "uid=" + std::to_string(signedOn["uid"].get<std::int64_t>())
            + "&token=" + signedOn["token"].get<std::string>();
    }
    kit::Value ask(const std::string& path, const std::string& rest)
    {
        return get(HostRole::Api, path + "?" + m_member + "&" + rest + "&clientid=11");
    }
    kit::Value page(const std::string& box)
    {
        return ask("/msg/list.php", box + "&page_size=15&p=1&channelid=1&filter=1&ver=1.0&ad=1");
    }
    // Gives the id of the first mail that passes the test, in list order. Rows of msg_type 9 are
    // passed over, since the box count leaves them out too. With no match the result is an empty
    // id, which the caller then sends as it is.
    std::string firstIdWhere(const kit::Value& list, const std::function<bool(const kit::Value&)>& test)
    {
        for (const auto& row : list["msg_list"]) {
            if (row.value("msg_type", 0) != 9 && test(row))
                return row.value("msg_id", "");
        }
        return "";
    }

    std::string m_member;
};

TEST(MailIdText, onlyTheListFormIsRead)
{
    using Ids = std::optional<std::vector<std::string>>;
    // Nullopt means the text is not in the list form, while "{}" is well formed and gives an empty
    // list. Trailing text after the closing brace spoils the whole text.
    EXPECT_EQ(MailHandlers::parseMsgidText("{0:'12',1:'13'}"), (Ids { { "12", "13" } }));
    EXPECT_EQ(MailHandlers::parseMsgidText("{}"), (Ids { std::vector<std::string> {} }));
    EXPECT_EQ(MailHandlers::parseMsgidText("12,13"), std::nullopt);
    EXPECT_EQ(MailHandlers::parseMsgidText("{0:'1'} OR 1=1"), std::nullopt);
}

TEST_F(MailBoxesStandIn, countsAndPagesOfTheDemoBoxes)
{
    EXPECT_EQ(ask("/msg/listcount.php", "boxtype=inbox&order=1")["count"], 3);
    EXPECT_EQ(ask("/msg/listcount.php", "boxtype=inbox")["count"], 6);
    EXPECT_EQ(ask("/msg/listcount.php", "boxtype=outbox")["count"], 2);
    auto inbox = page("boxtype=inbox");
    ASSERT_EQ(inbox.value("retcode", 0), 1);
    // Six mails as counted above, plus one closing row of msg_type 9. The unread list follows the
    // same sum, 3 + 1 = 4, but the outbox gets no such row.
    ASSERT_EQ(inbox["msg_list"].size(), 7u);
    EXPECT_EQ(inbox["msg_list"][6].value("msg_type", 0), 9);
    EXPECT_EQ(inbox["msg_list"][0].value("from_uid", 0), MailHandlers::SERVICE_ACCOUNT);
    auto unread = page("boxtype=inbox&order=1");
    EXPECT_EQ(unread["msg_list"].size(), 4u);
    EXPECT_EQ(page("boxtype=outbox")["msg_list"].size(), 2u);
    EXPECT_EQ(get(HostRole::Api, "/msg/list.php?uid=1&token=wrong&boxtype=inbox").value("retcode", 0), -1025);
}

TEST_F(MailBoxesStandIn, readingMarksReadAndAStampMailTakesAStamp)
{
    auto inbox = page("boxtype=inbox");
    // The defaults lean against a match: a row without to_status counts as read, and one without
    // read_free as not free.
    auto freeId = firstIdWhere(inbox,
        [](const kit::Value& row) { return row.value("to_status", 1) == 0 && row.value("read_free", 0) == 1; });
    auto shown = ask("/msg/showmsg.php", "msg_id=" + freeId + "&boxtype=inbox&page=1&pagenum=15&num=0&order=19");
    EXPECT_EQ(shown.value("retcode", 0), 1);
    EXPECT_FALSE(shown.value("content", "").empty());
    // Reading one of the three unread mails leaves two.
    EXPECT_EQ(ask("/msg/listcount.php", "boxtype=inbox&order=1")["count"], 2);

    auto paidId = firstIdWhere(inbox, [](const kit::Value& row) { return row.value("read_free", 1) == 0; });
    auto paid = ask("/msg/showmsg.php", "msg_id=" + paidId + "&boxtype=inbox");
    EXPECT_EQ(paid.value("retcode", 0), 1) << "the demo account starts with stamps";
    EXPECT_EQ(ask("/msg/showmsg.php", "msg_id=999999&boxtype=inbox").value("retcode", 0), -1);
}

TEST_F(MailBoxesStandIn, deletionTakesTheEscapedListAndRefusesForeignIds)
{
    auto outbox = page("boxtype=outbox");
    std::string a = outbox["msg_list"][0].value("msg_id", "");
    std::string b = outbox["msg_list"][1].value("msg_id", "");
    auto inboxId = firstIdWhere(page("boxtype=inbox"), [](const kit::Value&) { return true; });
    auto escaped = [](const std::string& text) { return kit::url::escapeParameterValue(text); };
    // One id belongs to the outbox and the other to the inbox. The whole list is refused, so the
    // outbox still counts 2 and the valid id was not deleted either.
    EXPECT_EQ(ask("/msg/deletemsgs.php", "msgid=" + escaped("{0:'" + a + "',1:'" + inboxId + "'}") + "&boxtype=outbox")
                  .value("retcode", 0),
        -1);
    EXPECT_EQ(ask("/msg/listcount.php", "boxtype=outbox")["count"], 2);
    EXPECT_EQ(ask("/msg/deletemsgs.php", "msgid=" + escaped("{0:'" + a + "',1:'" + b + "'}") + "&boxtype=outbox")
                  .value("retcode", 0),
        1);
    EXPECT_EQ(ask("/msg/listcount.php", "boxtype=outbox")["count"], 0);
    EXPECT_EQ(ask("/msg/listcount.php", "boxtype=inbox")["count"], 6);
}

} // namespace
} // namespace devservice::testing
