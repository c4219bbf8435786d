/*
 * Covers chat messages sent to the customer service, which leave as an HTTP form post instead of
 * going over the chat link, and the service's replies, which the hub fetches as a mail list and
 * stores as chat rows of partner 1. A test gives the fake transport its replies, drives the hub
 * through startWork or sendChatMsg, turns the loop, and then reads the requests, events and
 * chat_log rows. The mail check runs inside startWork, so tests with a mail list of their own
 * clear the transport and set that list before starting. Time comes from the fake platform clock,
 * which makes the request and row times exact.
 */
#include "tests/Chat/ChatHubFixture.h"

#include "Chat/CustomerServiceRequests.h"
#include "kit/foundation/Format.h"

using namespace zelmora;
using zelmora::testing::ChatHubFixture;
using kit::testing::FakeReply;

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// Builds an unsent message to partner 1. No msgId is set, so an id seen later was given by the
// send; msgStatus starts at 1, so the 0 of an accepted message is a change too.
std::shared_ptr<ChatMessage> toService(std::string text, int32_t type = 0)
{
    auto m = std::make_shared<ChatMessage>();
    m->friendUid = 1;
    m->msgType = type;
    m->content = std::move(text);
    m->isAck = true;
    m->msgStatus = 1;
    return m;
}

class ChatCustomerServiceTest : public ChatHubFixture {
protected:
    // Sends to the service and waits for the result event.
    std::shared_ptr<ChatMessage> post(std::shared_ptr<ChatMessage> message)
    {
        // Start raises events of its own; with them dropped, a test can compare the whole event
        // list with the one result it expects.
        events.clear();
        EXPECT_TRUE(hub->sendChatMsg(message));
        loop.runUntilIdle();
        return message;
    }

    // Gives the rows in the order they were inserted, columns joined by "|" and NULL shown as "~".
    std::vector<std::string> serviceRows() const
    {
        return rows("select msgType,msgId,createdAt,content,friendNickname,isRead,isAck from chat_log where friendUid=1 order by pk");
    }
};

} // namespace

TEST_F(ChatCustomerServiceTest, aMessageToTheServiceIsPostedAsFeedbackAndStoredWhenAccepted)
{
    start();
    transport.respond("POST", "/javaapi/api_feedback.php", R"({"retcode":1})");
    // Half a second over shows that the stored time is in whole seconds: the row below ends in
    // 605, without a fraction.
    platform.clock->advance(5.5);
    auto message = post(toService("Where is my gift & why?"));

    EXPECT_EQ(newlySent(), ""); // Nothing on the chat link.
    auto requests = transport.requestsTo("/javaapi/api_feedback.php");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].url, "http://api.test/javaapi/api_feedback.php");
    // The "&" in the text would start a new form field if it went out unescaped; decoded, the text
    // must come back as one field.
    EXPECT_EQ(formFields(requests[0].body), (Fields { { "uid", "7001" }, { "token", "tok-1" }, { "client_type", "iphone4" },
                                                { "channelId", "25001" }, { "versionId", "4200" }, { "text", "Where is my gift & why?" } }));
    ASSERT_EQ(eventNames(), (std::vector<std::string> { "ZelmoraMsgChat" }));
    EXPECT_EQ(events[0].message(), message);
    EXPECT_TRUE(events[0].userInfo.is_null());
    EXPECT_FALSE(message->hasError());
    EXPECT_EQ(message->msgStatus, 0);
    // The id is read from the message after the send, so the row and the caller's object must
    // agree on it.
    EXPECT_EQ(serviceRows(), (std::vector<std::string> { "0|" + message->msgId + "|1772337605|Where is my gift & why?|~|0|1" }));
}

// A reply with another retcode than 1 and a request that never got through look the same to the
// caller: one ordinary result event, with 500 on the message.
TEST_F(ChatCustomerServiceTest, refusedAndFailedPostsReportError500AndStoreNothing)
{
    start();
    transport.respond("POST", "/javaapi/api_feedback.php", R"({"retcode":-3})");
    auto refused = post(toService("first"));
    ASSERT_EQ(eventNames(), (std::vector<std::string> { "ZelmoraMsgChat" }));
    EXPECT_EQ(refused->retcode, 500);
    EXPECT_TRUE(refused->hasError());

    transport.respond("POST", "/javaapi/api_feedback.php", FakeReply::failure(kit::UrlErrorCode::NotConnectedToInternet));
    auto failed = post(toService("second", 1002)); // A service mail goes to the service whoever it names.
    failed->friendUid = 9001;
    ASSERT_EQ(eventNames(), (std::vector<std::string> { "ZelmoraMsgChat" }));
    EXPECT_EQ(failed->retcode, 500);
    EXPECT_TRUE(failed->isAck);
    EXPECT_TRUE(serviceRows().empty());
    // serviceRows sees partner 1 alone; this query would also find a row stored under another
    // partner.
    EXPECT_TRUE(rows("select * from chat_log").empty());
}

TEST_F(ChatCustomerServiceTest, postsInFlightTogetherEachFindTheirOwnMessage)
{
    start();
    // The accepted post is answered after 2 seconds and the refused one after 1, so the replies
    // come back in the reverse order of sending. Matching them by order would swap the two
    // results.
    transport.respondWith([](const kit::testing::FakeRequest& request) {
        bool accept = request.body.find("yes") != std::string::npos;
        return FakeReply::json(accept ? R"({"retcode":1})" : R"({"retcode":0})").after(accept ? 2 : 1);
    });
    auto accepted = toService("yes");
    auto refused = toService("no");
    EXPECT_TRUE(hub->sendChatMsg(accepted));
    EXPECT_TRUE(hub->sendChatMsg(refused));
    EXPECT_EQ(hub->actionQueue().allActions().size(), 2u); // Each has a tag of its own.
    events.clear();
    // Three seconds take in both replies, at 1 and at 2.
    loop.advance(3);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].message(), refused);
    EXPECT_EQ(events[1].message(), accepted);
    EXPECT_EQ(refused->retcode, 500);
    EXPECT_EQ(accepted->retcode, 0);
    EXPECT_TRUE(hub->actionQueue().allActions().empty());
}

// The reply is due at 5 seconds and the loop runs to 10, so it would have arrived had stopWork not
// dropped the action. Neither an event nor a waiting action may remain.
TEST_F(ChatCustomerServiceTest, signingOutDropsAPostInFlightWithoutAResult)
{
    start();
    transport.respond("POST", "/javaapi/api_feedback.php", FakeReply::json(R"({"retcode":1})").after(5));
    EXPECT_TRUE(hub->sendChatMsg(toService("late")));
    events.clear();
    hub->stopWork();
    loop.advance(10);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(hub->actionQueue().allActions().empty());
}

TEST_F(ChatCustomerServiceTest, replyCheckLooksBackAWeekThenFromItsLastTime)
{
    transport.clear(); // In place of the fixture's empty list.
    transport.respond("POST", "/msg/listadm.php", R"({"retcode":1,"msg_list":[
        {"msg_id":"77","send_time":1772300000,"user_info_detail":"Your refund is on its way.","nickname":"Service","to_status":0},
        {"send_time":0,"user_info_detail":"Welcome!","to_status":1},
        {"msg_id":"78","user_info_detail":"Read this"}]})");
    platform.clock->setWall(1772337600.25);
    hub->startWork();
    loop.runUntilIdle();

    auto request = transport.requestsTo("/msg/listadm.php").at(0);
    // With no earlier check on record the search starts seven days back: 1772337600.25 - 604800 =
    // 1771732800.25, sent with six decimals.
    EXPECT_EQ(formFields(request.body), (Fields { { "uid", "7001" }, { "token", "tok-1" }, { "page_size", "50" }, { "p", "1" },
                                            { "filter", "1" }, { "type", "3" }, { "channelId", "25001" }, { "clientid", "11" },
                                            { "mintime", "1771732800.250000" } }));
    const std::string more = " (the whole reply is in your mailbox)";
    // The second mail has no id and gets one from the clock in microseconds, 1772337600250000. A
    // send_time of 0 or none at all becomes the current second. Only a to_status of 1 makes a row
    // read; the third mail, without one, stays unread.
    EXPECT_EQ(serviceRows(), (std::vector<std::string> {
                                 "1002|77|1772300000|Your refund is on its way." + more + "|Service|0|0",
                                 "1002|1772337600250000|1772337600|Welcome!" + more + "|~|1|0",
                                 "1002|78|1772337600|Read this" + more + "|~|0|0",
                             }));
    // The time kept is that of the check, not of the newest mail, and becomes the mintime of the
    // next one.
    EXPECT_EQ(hub->getConfig("update_customer_mail_time"), "1772337600.250000");
    ASSERT_EQ(eventNames(), (std::vector<std::string> { "ZelmoraNewMsgCountChanged" }));
    // Three rows came in, but the one already read is not counted.
    EXPECT_EQ(events[0].userInfo, (kit::Value { { "Number", 2 } }));

    // The next start asks from then; a mail listed again under its id is not kept twice.
    events.clear();
    // The clock moves on so that the mail without an id gets another id than in the first check.
    platform.clock->advance(60);
    hub->startWork();
    loop.runUntilIdle();
    auto again = transport.requestsTo("/msg/listadm.php").at(1);
    EXPECT_EQ(formFields(again.body).back(), (std::pair<std::string, std::string> { "mintime", "1772337600.250000" }));
    EXPECT_EQ(serviceRows().size(), 4u); // Only the reply without an id comes in again.
    EXPECT_EQ(eventNames(), (std::vector<std::string> {})); // It was read: nothing new to count.
}

// Neither copy of mail 90 is in the store when the check begins, so the second has to be
// recognised against the same list, not just against rows from earlier checks.
TEST_F(ChatCustomerServiceTest, aMailListedTwiceInOneReplyIsKeptOnce)
{
    transport.clear();
    transport.respond("POST", "/msg/listadm.php", R"({"retcode":1,"msg_list":[
        {"msg_id":"90","send_time":1772300000,"user_info_detail":"Once"},
        {"msg_id":"90","send_time":1772300000,"user_info_detail":"Once"},
        {"send_time":1772300001,"user_info_detail":"No id"},
        {"send_time":1772300001,"user_info_detail":"No id"}]})");
    hub->startWork();
    loop.runUntilIdle();
    EXPECT_EQ(rows("select msgId, content from chat_log order by pk").size(), 3u); // Mails without an id are all kept.
    EXPECT_EQ(rows("select count(*) from chat_log where msgId='90'"), std::vector<std::string> { "1" });
}

TEST_F(ChatCustomerServiceTest, aFailedOrRefusedCheckChangesNothing)
{
    transport.clear();
    // The refusal carries a mail all the same, which must not be stored: the retcode decides, not
    // the presence of a list.
    for (auto reply : { FakeReply::json(R"({"retcode":-1,"msg_list":[{"msg_id":"1"}]})"),
             FakeReply::failure(kit::UrlErrorCode::TimedOut) }) {
        transport.respond("POST", "/msg/listadm.php", reply);
        hub->startWork();
        loop.runUntilIdle();
        EXPECT_TRUE(serviceRows().empty());
        // With no time saved, the next check again covers the period that this one failed to
        // fetch.
        EXPECT_FALSE(hub->getConfig("update_customer_mail_time"));
        EXPECT_TRUE(events.empty());
    }
}

TEST(CustomerServiceRequests, versionIdIsTheVersionInSinglePrecisionTimesAThousand)
{
    struct Case {
        const char* version;
        std::uint32_t id;
    };
    // Reading stops at the second dot, so "4.2.1" shares 4200 with "4.2". Text without a leading
    // number gives 0, and so does a negative version, which would otherwise wrap to a huge
    // unsigned id.
    for (auto [version, id] : { Case { "4.2", 4200 }, Case { "4.21", 4210 }, Case { "5", 5000 }, Case { "4.2.1", 4200 },
             Case { "", 0 }, Case { "beta", 0 }, Case { "-1", 0 } }) {
        SCOPED_TRACE(version);
        EXPECT_EQ(CustomerServiceRequests::versionId(version), id);
    }
}
